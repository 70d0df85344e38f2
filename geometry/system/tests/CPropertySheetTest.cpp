/*
 * Checks property sheets by letting their pages drive them: once shown, a page posts a message to
 * its sheet that turns to the next page or presses a button, so DoModal ends without a user. Pages
 * log their life cycle to one shared list, which shows the order of events across pages. Other
 * tests look at the structures handed to the platform, or call PageCallback and DialogProc
 * directly without opening a sheet. A sheet stores the addresses of its pages, so they must stay
 * in place while it is in use.
 */
#include "geometry/system/user/CPropertySheet.h"

#include "geometry/system/tests/ParentWindow.h"
#include "geometry/system/tests/SystemTestIds.h"
#include "platform/win32/WinRes.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace System::User {
namespace {

// Shared by the pages so that events of different pages keep their relative order. A test that
// compares it must clear it first, as it lives on between tests.
std::vector<std::string> g_events;

// What a page does once it is first shown: a message it posts to its sheet.
struct PageAction {
    // 0 means that the page posts nothing.
    UINT message = 0;
    WPARAM wParam = 0;
};

class TestPage : public CPropertyPage {
public:
    TestPage(int number, WORD templateId, LANGID language, PageAction action = {})
        : CPropertyPage(GetModuleHandleW(nullptr), templateId, language), m_number(number), m_action(action) {
    }

    std::u16string caption;
    LONG fontHeight = 0;
    LONG sheetFontHeight = 0;
    bool refuseCreation = false;
    std::vector<std::string> routed; // commands, timers and other notifications

    BOOL OnCreate(PROPSHEETPAGEW* description) override {
        log("create");
        // The event is logged before the refusal, so a refused creation still leaves its line.
        return refuseCreation ? FALSE : CPropertyPage::OnCreate(description);
    }
    LRESULT OnCommand(WORD id, WORD code, HWND) override {
        routed.push_back("command " + std::to_string(id) + " " + std::to_string(code));
        // Not 0 on purpose: the page's procedure must answer 0 for a command whatever the handler
        // returns.
        return 1;
    }
    void OnTimer(WPARAM id, LPARAM) override { routed.push_back("timer " + std::to_string(id)); }
    void OnAddRef(PROPSHEETPAGEW*) override { log("addref"); }
    void OnRelease(PROPSHEETPAGEW*) override { log("release"); }
    // Caption and font heights are copied here because the windows are gone once DoModal returns.
    // The page's parent is the sheet frame.
    BOOL OnInitDialog(HWND focus) override {
        log("initdialog");
        WCHAR text[64] = {};
        GetWindowTextW(GetHwnd(), text, 64);
        caption = text;
        fontHeight = FontHeightOf(GetHwnd());
        sheetFontHeight = FontHeightOf(GetParent().GetHwnd());
        if (m_action.message != 0) {
            // Posted and not sent, so the sheet acts on it only after this page has finished its
            // initialization.
            PostMessageW(GetParent().GetHwnd(), m_action.message, m_action.wParam, 0);
        }
        return CPropertyPage::OnInitDialog(focus);
    }
    // Apply and reset go to the shared log, as their order across pages matters. Other codes go to
    // the page's own list.
    LRESULT OnNotify(WPARAM, NMHDR* header) override {
        switch (header->code) {
        case PSN_APPLY:
            log("apply");
            break;
        case PSN_RESET:
            log("reset");
            break;
        default:
            // Handled, with the default answer 0 in the message-result slot: the 5 is no result.
            routed.push_back("notify " + std::to_string(static_cast<int>(header->code)));
            return 5;
        }
        // A dialog procedure can't return a notification's result directly: it goes into the
        // message-result slot, and TRUE tells the platform to look there.
        SetWindowLongPtrW(GetHwnd(), DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    }

private:
    void log(const char* what) { g_events.push_back("page " + std::to_string(m_number) + " " + what); }

    int m_number;
    PageAction m_action;
};

TEST(CPropertySheetTest, PagesAreMadeWhenFirstShownAndOkAppliesEveryMadePage) {
    g_events.clear();
    ParentWindow ninePoints({0, 0, 801, 601}, -12);
    // Once shown, the first page turns to page 1, which is made only then and presses OK in its
    // turn. Without these actions DoModal would not return.
    TestPage general(0, IDD_PAGE_GENERAL, LANG_GERMAN, {PSM_SETCURSEL, 1});
    TestPage details(1, IDD_PAGE_DETAILS, LANG_GERMAN, {PSM_PRESSBUTTON, PSBTN_OK});
    CPropertySheet sheet(ninePoints.hwnd(), u"Eigenschaften");
    ASSERT_TRUE(sheet.AddPage(general));
    ASSERT_TRUE(sheet.AddPage(details));
    EXPECT_EQ(sheet.DoModal(), 1);
    // Both addref events come before the first create and both releases after the last apply. Page
    // 1 is created only after page 0 has been initialized.
    const std::vector<std::string> expected{
        "page 0 addref",     "page 1 addref", "page 0 create", "page 0 initdialog", "page 1 create",
        "page 1 initdialog", "page 0 apply",  "page 1 apply",  "page 0 release",    "page 1 release",
    };
    EXPECT_EQ(g_events, expected);
    // The first page has a German template, made 9 points like the parent; the second has none
    // and keeps the 8 points of the template the platform picks by id.
    EXPECT_EQ(general.caption, u"Allgemein");
    // 9 points at 96 dpi are 12 pixels. The 8 points of the second page come to 10.67 and so to
    // 11.
    EXPECT_EQ(general.fontHeight, -12);
    EXPECT_EQ(details.caption, u"Details");
    EXPECT_EQ(details.fontHeight, -11);
    // The frame, 8 points on the platform, follows the parent too.
    EXPECT_EQ(general.sheetFontHeight, -12);
}

TEST(CPropertySheetTest, CancelResetsTheMadePagesOnly) {
    g_events.clear();
    TestPage general(0, IDD_PAGE_GENERAL, LANG_NEUTRAL, {PSM_PRESSBUTTON, PSBTN_CANCEL});
    // Has no action and is never shown, as the first page cancels at once. It therefore logs no
    // create or reset, but its addref is still matched by a release.
    TestPage details(1, IDD_PAGE_DETAILS, LANG_NEUTRAL);
    CPropertySheet sheet(nullptr, u"Properties");
    ASSERT_TRUE(sheet.AddPage(general));
    ASSERT_TRUE(sheet.AddPage(details));
    EXPECT_EQ(sheet.DoModal(), 0);
    const std::vector<std::string> expected{
        "page 0 addref", "page 1 addref",  "page 0 create",  "page 0 initdialog",
        "page 0 reset",  "page 0 release", "page 1 release",
    };
    EXPECT_EQ(g_events, expected);
    EXPECT_EQ(general.caption, u"General");
    EXPECT_EQ(general.fontHeight, -11); // no parent: the template's own 8 points
    EXPECT_EQ(general.sheetFontHeight, -11);
}

TEST(CPropertySheetTest, DescriptionsAndHeaderAreFilledForThePlatform) {
    TestPage german(0, IDD_PAGE_GENERAL, LANG_GERMAN);
    TestPage byId(1, IDD_PAGE_DETAILS, LANG_GERMAN);
    const PROPSHEETPAGEW& copied = german.GetPageDescription();
    EXPECT_EQ(copied.dwSize, 56u);
    // A template found in the language is passed as memory, which is what PSP_DLGINDIRECT
    // announces.
    EXPECT_EQ(copied.dwFlags, PSP_USECALLBACK | PSP_DLGINDIRECT);
    EXPECT_EQ(copied.hInstance, GetModuleHandleW(nullptr));
    // pszTemplate and pResource share one union member. With a template in memory it holds a
    // pointer and not a resource id.
    EXPECT_FALSE(IS_INTRESOURCE(copied.pszTemplate));
    // Holds the address of the CPropertyPage part, which leads from the platform's structure back
    // to the object.
    EXPECT_EQ(copied.lParam, reinterpret_cast<LPARAM>(static_cast<CPropertyPage*>(&german)));
    EXPECT_NE(copied.pfnDlgProc, nullptr);
    EXPECT_NE(copied.pfnCallback, nullptr);
    EXPECT_NE(copied.pcRefParent, nullptr);
    const PROPSHEETPAGEW& named = byId.GetPageDescription();
    // No German template exists for this page, so the platform gets the plain id and
    // PSP_DLGINDIRECT is absent.
    EXPECT_EQ(named.dwFlags, PSP_USECALLBACK);
    EXPECT_EQ(named.pszTemplate, MAKEINTRESOURCEW(IDD_PAGE_DETAILS));

    CPropertySheet sheet(nullptr, u"Properties");
    // A reference to the sheet's own header, so the page count below goes from 0 to 1 without
    // asking again.
    const PROPSHEETHEADERW& header = sheet.GetHeader();
    EXPECT_EQ(header.dwSize, 52u);
    EXPECT_EQ(header.dwFlags, 0x200108u);
    EXPECT_EQ(std::u16string(header.pszCaption), u"Properties");
    EXPECT_EQ(header.nPages, 0u);
    ASSERT_TRUE(sheet.AddPage(german));
    EXPECT_EQ(header.nPages, 1u);
    EXPECT_EQ(header.ppsp[0].lParam, copied.lParam);
    // Both descriptions point at the same memory, so it has to last as long as the sheet uses it.
    EXPECT_EQ(header.ppsp[0].pResource, copied.pResource); // shares the page's template copy
}

TEST(CPropertySheetTest, PageCallbacksAndMessagesReachTheirHandlers) {
    g_events.clear();
    TestPage page(0, IDD_PAGE_GENERAL, LANG_NEUTRAL);
    // A copy, because the page hands out a const reference and the callback takes a pointer it may
    // write through.
    PROPSHEETPAGEW description = page.GetPageDescription();
    struct Callback {
        const char* name;
        UINT message;
        bool refuse;
        UINT result;
    };
    // Only a creation that isn't refused gives 1. The unknown message 7 gives 0 and reaches no
    // handler.
    const Callback callbacks[] = {
        {"addref", PSPCB_ADDREF, false, 0}, {"release", PSPCB_RELEASE, false, 0},
        {"create", PSPCB_CREATE, false, 1}, {"create refused", PSPCB_CREATE, true, 0},
        {"unknown message", 7, false, 0},
    };
    for (const Callback& c : callbacks) {
        SCOPED_TRACE(c.name);
        page.refuseCreation = c.refuse;
        EXPECT_EQ(page.PageCallback(c.message, &description), c.result);
    }
    NMHDR header{nullptr, 0, PSN_SETACTIVE};
    // Commands and timers give 0 whatever their handlers say; a page routes no scrolling and no
    // device changes.
    EXPECT_EQ(page.DialogProc(WM_COMMAND, MAKEWPARAM(1102, 0x0300), 0), 0);
    EXPECT_EQ(page.DialogProc(WM_TIMER, 0x1234, 0), 0);
    // The handler's 5 comes through unchanged, unlike the 1 that the command handler returns.
    EXPECT_EQ(page.DialogProc(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), 5);
    EXPECT_EQ(page.DialogProc(WM_HSCROLL, 0, 0), 0);
    EXPECT_EQ(page.DialogProc(WM_DEVICECHANGE, 0x8000, 0), 0);
    // Five callbacks leave four events: both creations are logged, the unknown message is not.
    EXPECT_EQ(g_events, (std::vector<std::string>{"page 0 addref", "page 0 release", "page 0 create",
                                                  "page 0 create"}));
    // The code is unsigned in the header and is logged as int, so PSN_SETACTIVE reads -200.
    // Scrolling and the device change add nothing.
    EXPECT_EQ(page.routed, (std::vector<std::string>{"command 1102 768", "timer 4660", "notify -200"}));
}

TEST(CPropertySheetTest, AHundredPagesAreTheLimit) {
    // A deque, because adding at its end leaves existing pages where they are. A vector would move
    // them as it grows, and the addresses stored in the sheet would dangle.
    std::deque<TestPage> pages;
    CPropertySheet sheet(nullptr, u"Properties");
    for (int i = 0; i < 100; ++i) {
        pages.emplace_back(i, IDD_PAGE_DETAILS, LANG_NEUTRAL);
        ASSERT_TRUE(sheet.AddPage(pages.back()));
    }
    // Page number 101, with index 100. It is refused and the count stays at 100.
    pages.emplace_back(100, IDD_PAGE_DETAILS, LANG_NEUTRAL);
    EXPECT_FALSE(sheet.AddPage(pages.back()));
    EXPECT_EQ(sheet.GetHeader().nPages, 100u);
    // The last slot still belongs to the hundredth page, so the refused one has overwritten
    // nothing.
    EXPECT_EQ(sheet.GetHeader().ppsp[99].lParam,
              reinterpret_cast<LPARAM>(static_cast<CPropertyPage*>(&pages[99])));
}

} // namespace
} // namespace System::User
