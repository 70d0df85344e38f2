/*
 * Runs a two-page property sheet without a user and checks the order of its callbacks and
 * notifications. Each page has a PageScript; when first shown, the page posts the scripted message
 * to the sheet, which switches pages or presses a button until the sheet closes. The callbacks
 * record into the global lists, so a test clears the list it compares before it calls runSheet.
 * The value PropertySheetW returns tells OK from Cancel.
 */
#include "platform/win32/PrSht.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/tests/TestResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_sheetEvents;
std::vector<LRESULT> g_indexes;
std::vector<std::u16string> g_titles; // the pages' titles as the sheet tells them once it is made

// What one page does during a run. The page description carries its address in lParam, so a script
// must live until runSheet returns.
struct PageScript {
    int number = 0;
    UINT postOnFirstActive = 0; // a message posted to the sheet when the page is first shown
    WPARAM postParam = 0;
    bool refuseLeaving = false;
    bool shown = false;
};

std::string notificationName(UINT code) {
    switch (code) {
    case PSN_SETACTIVE:
        return "setactive";
    case PSN_KILLACTIVE:
        return "killactive";
    case PSN_APPLY:
        return "apply";
    case PSN_RESET:
        return "reset";
    case PSN_QUERYCANCEL:
        return "querycancel";
    default:
        // The notification codes are negative numbers held in an unsigned type; the cast prints an
        // unexpected one in its usual form.
        return std::to_string(static_cast<int>(code));
    }
}

INT_PTR CALLBACK pageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* description = reinterpret_cast<PROPSHEETPAGEW*>(lParam);
        // Later messages do not carry the description, so the script's address is kept in the
        // window itself.
        SetWindowLongPtrW(page, DWLP_USER, description->lParam);
        g_sheetEvents.push_back("page " +
                                std::to_string(reinterpret_cast<PageScript*>(description->lParam)->number) +
                                " initdialog");
        return TRUE;
    }
    auto* script = reinterpret_cast<PageScript*>(GetWindowLongPtrW(page, DWLP_USER));
    // The script is null for messages that arrive before WM_INITDIALOG; those are left to the
    // default handling.
    if (message != WM_NOTIFY || script == nullptr) {
        return FALSE;
    }
    const auto* info = reinterpret_cast<const PSHNOTIFY*>(lParam);
    g_sheetEvents.push_back("page " + std::to_string(script->number) + " " +
                            notificationName(info->hdr.code));
    if (info->hdr.code == PSN_SETACTIVE) {
        const HWND sheet = info->hdr.hwndFrom;
        // Two entries per activation: the page's own index, then the answer for a window that is
        // no page, expected to be -1.
        g_indexes.push_back(SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page), 0));
        g_indexes.push_back(
            SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(GetDlgItem(sheet, IDOK)), 0));
    }
    // A page is told of every activation, so the flag keeps the scripted message to the first one.
    if (info->hdr.code == PSN_SETACTIVE && !script->shown) {
        script->shown = true;
        if (script->postOnFirstActive != 0) {
            // Posted, not sent, so that the sheet handles it after this notification has returned
            // rather than in the middle of it.
            PostMessageW(info->hdr.hwndFrom, script->postOnFirstActive, script->postParam, 0);
        }
    }
    if (info->hdr.code == PSN_KILLACTIVE && script->refuseLeaving) {
        script->refuseLeaving = false; // refuse once, then close the sheet with Cancel
        // A dialog procedure gives the answer to a notification through DWLP_MSGRESULT and returns
        // TRUE to say that it is set. TRUE as the answer to PSN_KILLACTIVE keeps the page.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
        PostMessageW(info->hdr.hwndFrom, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    }
    return TRUE;
}

UINT CALLBACK pageCallback(HWND, UINT message, PROPSHEETPAGEW* description) {
    // Indexed by the message itself: PSPCB_ADDREF is 0, PSPCB_RELEASE 1 and PSPCB_CREATE 2, so the
    // order must not change.
    const char* names[] = {"addref", "release", "create"};
    g_sheetEvents.push_back("page " +
                            std::to_string(reinterpret_cast<PageScript*>(description->lParam)->number) + " " +
                            names[message]);
    // For the create message a nonzero result lets the page be made; zero would prevent it.
    return 1;
}

int CALLBACK sheetCallback(HWND window, UINT message, LPARAM lParam) {
    if (message == PSCB_PRECREATE) {
        // The frame is a plain template without title: its point size is the WORD at byte 24.
        auto* bytes = reinterpret_cast<unsigned char*>(lParam);
        // The fixed part of a template takes 18 bytes, and the empty menu, class and title take
        // one WORD each, which gives 24. The old size goes into the event before it is
        // overwritten.
        g_sheetEvents.push_back("sheet precreate " + std::to_string(bytes[24]));
        bytes[24] = 9;
    } else if (message == PSCB_INITIALIZED) {
        g_sheetEvents.push_back("sheet initialized");
        g_titles.clear();
        // Index 2 is one past the last page, to check that the sheet reports no title for it.
        for (WPARAM page = 0; page < 3; ++page) {
            // The dash would show up in the list if the sheet reported success without writing a
            // title.
            WCHAR title[kPageTitleCapacity] = u"-";
            g_titles.push_back(
                SendMessageW(window, PSM_TVX_GETPAGETITLE, page, reinterpret_cast<LPARAM>(title)) != 0
                    ? title
                    : u"none");
        }
    }
    return 0;
}

// Builds both pages and the header on the stack, which is enough because PropertySheetW returns
// only after this modal sheet has closed. Page i gets scripts[i].
INT_PTR runSheet(PageScript (&scripts)[2]) {
    PROPSHEETPAGEW pages[2];
    const WORD templates[2] = {IDD_FORM, IDD_STATUS};
    for (int i = 0; i < 2; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEW);
        pages[i].dwFlags = PSP_USECALLBACK;
        pages[i].hInstance = GetModuleHandleW(nullptr);
        pages[i].pszTemplate = MAKEINTRESOURCEW(templates[i]);
        pages[i].pfnDlgProc = pageProc;
        pages[i].lParam = reinterpret_cast<LPARAM>(&scripts[i]);
        pages[i].pfnCallback = pageCallback;
    }
    PROPSHEETHEADERW header;
    header.dwSize = sizeof header;
    // PSH_PROPSHEETPAGE makes the sheet read ppsp as an array of descriptions instead of page
    // handles, and PSH_USECALLBACK makes it call pfnCallback.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK | PSH_USEPAGELANG;
    header.pszCaption = u"Properties";
    header.nPages = 2;
    header.ppsp = pages;
    header.pfnCallback = sheetCallback;
    return PropertySheetW(&header);
}

TEST(PropertySheetTest, PagesAreCreatedWhenFirstShownAndAllApplyOnOk) {
    g_sheetEvents.clear();
    PageScript scripts[2] = {PageScript{0, PSM_SETCURSEL, 1}, PageScript{1, PSM_PRESSBUTTON, PSBTN_OK}};
    EXPECT_EQ(runSheet(scripts), 1);
    // Page 1 is created only after page 0 has agreed to be left. OK asks the shown page first and
    // then applies both in page order.
    const std::vector<std::string> expected{
        "page 0 addref", "page 1 addref",     "sheet precreate 8", "sheet initialized",
        "page 0 create", "page 0 initdialog", "page 0 setactive",  "page 0 killactive",
        "page 1 create", "page 1 initdialog", "page 1 setactive",  "page 1 killactive",
        "page 0 apply",  "page 1 apply",      "page 0 release",    "page 1 release",
    };
    EXPECT_EQ(g_sheetEvents, expected);
}

TEST(PropertySheetTest, PageWindowsTellTheirIndex) {
    g_indexes.clear();
    PageScript scripts[2] = {PageScript{0, PSM_SETCURSEL, 1}, PageScript{1, PSM_PRESSBUTTON, PSBTN_OK}};
    EXPECT_EQ(runSheet(scripts), 1);
    EXPECT_EQ(g_indexes, (std::vector<LRESULT>{0, -1, 1, -1})); // each page, then the frame's OK
}

TEST(PropertySheetTest, CancelResetsOnlyTheCreatedPages) {
    g_sheetEvents.clear();
    PageScript scripts[2] = {PageScript{0, PSM_PRESSBUTTON, PSBTN_CANCEL}, PageScript{1}};
    EXPECT_EQ(runSheet(scripts), 0);
    // Page 1 is announced and released like page 0, but gets neither create nor reset because it
    // was never shown.
    const std::vector<std::string> expected{
        "page 0 addref", "page 1 addref",     "sheet precreate 8", "sheet initialized",
        "page 0 create", "page 0 initdialog", "page 0 setactive",  "page 0 querycancel",
        "page 0 reset",  "page 0 release",    "page 1 release",
    };
    EXPECT_EQ(g_sheetEvents, expected);
    // Page 1 was never made; its title is still read from its template.
    EXPECT_EQ(g_titles, (std::vector<std::u16string>{u"Form", u"Status", u"none"}));
}

TEST(PropertySheetTest, APageThatRefusesToBeLeftStays) {
    g_sheetEvents.clear();
    PageScript scripts[2] = {PageScript{0, PSM_SETCURSEL, 1}, PageScript{1}};
    scripts[0].refuseLeaving = true;
    // The refused switch leaves page 0 shown; the Cancel that follows asks page 0, not page 1.
    EXPECT_EQ(runSheet(scripts), 0);
    // There is one setactive only: page 0 was never left, so it is not activated a second time,
    // and page 1 is never created.
    const std::vector<std::string> expected{
        "page 0 addref",      "page 1 addref",     "sheet precreate 8", "sheet initialized",
        "page 0 create",      "page 0 initdialog", "page 0 setactive",  "page 0 killactive",
        "page 0 querycancel", "page 0 reset",      "page 0 release",    "page 1 release",
    };
    EXPECT_EQ(g_sheetEvents, expected);
}

} // namespace
