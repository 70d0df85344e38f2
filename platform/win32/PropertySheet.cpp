/*
 * Runs a modal property sheet: a frame dialog with OK, Cancel and Apply around pages that are
 * dialogs of their own. PropertySheetW copies the page descriptions into a Sheet on its stack and
 * hands its address to sheetProc, which keeps it in the frame's DWLP_USER. Pages get their windows
 * only when first shown, and they accept or refuse each step through WM_NOTIFY. The page vector
 * must not grow once callbacks have run, because pages hold pointers into it. The result is 1
 * after OK, 0 after Cancel and -1 when the sheet could not be made.
 */
#include "platform/win32/CommCtrl.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/LastError.h"
#include "platform/win32/PrSht.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/detail/DialogHooks.h"
#include "platform/win32/detail/DialogManager.h"

#include <span>
#include <vector>

namespace {

// The frame of every sheet, a plain template: a 250 x 200 dialog-unit pop-up in "MS Shell Dlg" 8
// with OK, Cancel and Apply at the bottom. The PSCB_PRECREATE callback gets it and may change it.
std::vector<std::byte> frameTemplate() {
    std::vector<std::byte> bytes;
    // Writes the low byte first, as dialog templates are little-endian.
    const auto word = [&](unsigned value) {
        bytes.push_back(static_cast<std::byte>(value & 0xFF));
        bytes.push_back(static_cast<std::byte>((value >> 8) & 0xFF));
    };
    const auto dword = [&](DWORD value) {
        word(value & 0xFFFF);
        word(value >> 16);
    };
    const auto text = [&](const char16_t* s) {
        for (; *s != 0; ++s) {
            word(*s);
        }
        word(0);
    };
    // Each control's entry in a dialog template has to start on a 4-byte boundary, and the titles
    // before it vary in length.
    const auto align = [&] {
        while (bytes.size() % 4 != 0) {
            bytes.push_back(std::byte{0});
        }
    };
    // DS_SETFONT announces the point size and face name written after the title; without it they
    // would be read as the first control.
    dword(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    dword(0);
    // The number of controls, which has to match the buttons written below.
    word(3);
    for (const unsigned v : {0u, 0u, 250u, 200u}) {
        word(v);
    }
    word(0); // no menu
    word(0); // default class
    word(0); // no title: the caption comes from the header
    word(8);
    text(u"MS Shell Dlg");
    struct Button {
        const char16_t* title;
        int id;
        unsigned x;
    };
    // The buttons are 50 units wide and start 54 apart, leaving gaps of 4; the last ends at 192 +
    // 50 = 242 of the frame's 250.
    for (const Button& b :
         {Button{u"OK", IDOK, 84}, Button{u"Cancel", IDCANCEL, 138}, Button{u"&Apply", ID_APPLY_NOW, 192}}) {
        align();
        dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP | (b.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
        dword(0);
        for (const unsigned v : {b.x, 180u, 50u, 14u}) {
            word(v);
        }
        word(static_cast<unsigned>(b.id));
        // Says that the window class follows as a number rather than as a name.
        word(0xFFFF);
        word(0x80); // Button
        text(b.title);
        // No creation data for the control.
        word(0);
    }
    return bytes;
}

struct Page {
    PROPSHEETPAGEW description; // the sheet's copy, handed to the callbacks and to WM_INITDIALOG
    HWND hwnd = nullptr;
    // Set once creation has failed or been declined, so the page is not tried again.
    bool refused = false;
};

struct Sheet {
    std::vector<Page> pages;
    // The index of the page last shown, or -1 before the first.
    int current = -1;
    HWND hwnd = nullptr;
};

UINT pageCallback(Page& page, UINT message) {
    if ((page.description.dwFlags & PSP_USECALLBACK) == 0 || page.description.pfnCallback == nullptr) {
        // A page without a callback counts as agreeing: createPage takes 0 as a refusal.
        return 1;
    }
    return page.description.pfnCallback(nullptr, message, &page.description);
}

LRESULT notifyPage(const Sheet& sheet, const Page& page, UINT code, LPARAM lParam) {
    PSHNOTIFY info;
    info.hdr = NMHDR{sheet.hwnd, 0, code};
    info.lParam = lParam;
    // The page's dialog must exist by now. Its answer is the message result, where nonzero refuses
    // for most of the codes used here.
    return SendMessageW(page.hwnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
}

const void* pageTemplate(const PROPSHEETPAGEW& d) {
    // The page brings its template in memory; otherwise it is looked up among the module's
    // resources, and null means it was not found.
    if ((d.dwFlags & PSP_DLGINDIRECT) != 0) {
        return d.pResource;
    }
    const HRSRC resource = FindResourceW(d.hInstance, d.pszTemplate, RT_DIALOG);
    return resource != nullptr ? LockResource(LoadResource(d.hInstance, resource)) : nullptr;
}

bool pageTitle(const Sheet& sheet, WPARAM index, LPWSTR buffer) {
    if (index >= sheet.pages.size() || buffer == nullptr) {
        return false;
    }
    // The title comes from the template rather than from a window, so it can be had for pages not
    // created yet.
    const void* dialogTemplate = pageTemplate(sheet.pages[index].description);
    if (dialogTemplate == nullptr) {
        return false;
    }
    // When the template's size is not known, the parser is given a limit of 65536 bytes.
    const std::size_t size = tvx::detail::KnownTemplateSize(dialogTemplate).value_or(0x10000);
    const auto dlg = tvx::ParseDialogTemplate(std::span(static_cast<const std::byte*>(dialogTemplate), size));
    if (!dlg) {
        return false;
    }
    // copy adds no terminator, so one place is kept for it. The caller's buffer must hold
    // kPageTitleCapacity characters.
    const std::size_t n = dlg->title.copy(buffer, kPageTitleCapacity - 1);
    buffer[n] = u'\0';
    return true;
}

bool createPage(Sheet& sheet, Page& page) {
    // Creation is attempted once per page; later calls repeat its outcome.
    if (page.hwnd != nullptr || page.refused) {
        return page.hwnd != nullptr;
    }
    if (pageCallback(page, PSPCB_CREATE) == 0) {
        page.refused = true;
        return false;
    }
    const PROPSHEETPAGEW& d = page.description;
    const void* dialogTemplate = pageTemplate(d);
    if (dialogTemplate != nullptr) {
        // WM_INITDIALOG gets the address of the sheet's copy of the description, not of the
        // caller's structure.
        page.hwnd = tvx::detail::CreateDialogWindow(d.hInstance, dialogTemplate, sheet.hwnd, d.pfnDlgProc,
                                                    reinterpret_cast<LPARAM>(&page.description), true);
    }
    page.refused = page.hwnd == nullptr;
    return page.hwnd != nullptr;
}

// Leaves the current page (it may refuse) and shows the page at index, creating it when first shown.
bool showPage(Sheet& sheet, int index) {
    if (index < 0 || index >= static_cast<int>(sheet.pages.size())) {
        return false;
    }
    if (sheet.current >= 0 && sheet.current != index) {
        Page& leaving = sheet.pages[static_cast<std::size_t>(sheet.current)];
        // Asked before anything changes, so a refusal leaves the current page visible and
        // selected.
        if (notifyPage(sheet, leaving, PSN_KILLACTIVE, 0) != 0) {
            return false;
        }
        ShowWindow(leaving.hwnd, SW_HIDE);
    }
    Page& page = sheet.pages[static_cast<std::size_t>(index)];
    if (!createPage(sheet, page)) {
        return false;
    }
    // Set before PSN_SETACTIVE, so a page that asks for the current page while handling it gets
    // itself.
    sheet.current = index;
    ShowWindow(page.hwnd, SW_SHOW);
    notifyPage(sheet, page, PSN_SETACTIVE, 0);
    return true;
}

// OK (close TRUE) or Apply: the page being left may refuse, then every created page applies.
bool apply(Sheet& sheet, bool close) {
    if (sheet.current >= 0 &&
        notifyPage(sheet, sheet.pages[static_cast<std::size_t>(sheet.current)], PSN_KILLACTIVE, 0) != 0) {
        return false;
    }
    for (Page& page : sheet.pages) {
        // Pages never shown have no window and nothing to apply. The first refusal ends the loop,
        // though pages before it have already applied.
        if (page.hwnd != nullptr &&
            notifyPage(sheet, page, PSN_APPLY, close ? TRUE : FALSE) != PSNRET_NOERROR) {
            return false;
        }
    }
    return true;
}

void cancel(Sheet& sheet) {
    // The current page may veto the cancel, which leaves the sheet open. Otherwise the created
    // pages hear PSN_RESET while their windows still exist.
    if (sheet.current >= 0 &&
        notifyPage(sheet, sheet.pages[static_cast<std::size_t>(sheet.current)], PSN_QUERYCANCEL, 0) != 0) {
        return;
    }
    for (Page& page : sheet.pages) {
        if (page.hwnd != nullptr) {
            notifyPage(sheet, page, PSN_RESET, 0);
        }
    }
    EndDialog(sheet.hwnd, 0);
}

void pressButton(Sheet& sheet, WPARAM button) {
    // When a page refuses, the branches below do not match either and the sheet stays open.
    if (button == PSBTN_OK && apply(sheet, true)) {
        EndDialog(sheet.hwnd, 1);
    } else if (button == PSBTN_APPLYNOW) {
        apply(sheet, false);
    } else if (button == PSBTN_CANCEL) {
        cancel(sheet);
    }
}

INT_PTR CALLBACK sheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        return FALSE;
    }
    auto* sheet = reinterpret_cast<Sheet*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG find no sheet yet and get the default handling.
    if (sheet == nullptr) {
        return FALSE;
    }
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == ID_APPLY_NOW) {
            pressButton(*sheet, LOWORD(wParam) == IDOK       ? PSBTN_OK
                                : LOWORD(wParam) == IDCANCEL ? PSBTN_CANCEL
                                                             : PSBTN_APPLYNOW);
            return TRUE;
        }
        return FALSE;
    case PSM_SETCURSEL:
        // A dialog procedure's return value only says that the message was handled; the sender's
        // result goes through DWLP_MSGRESULT, here and in the cases below.
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, showPage(*sheet, static_cast<int>(wParam)) ? TRUE : FALSE);
        return TRUE;
    case PSM_PRESSBUTTON:
        pressButton(*sheet, wParam);
        return TRUE;
    case PSM_CHANGED:
        EnableWindow(GetDlgItem(hwnd, ID_APPLY_NOW), TRUE);
        return TRUE;
    case PSM_TVX_GETPAGETITLE:
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, pageTitle(*sheet, wParam, reinterpret_cast<LPWSTR>(lParam)));
        return TRUE;
    case PSM_HWNDTOINDEX: {
        LONG_PTR index = -1;
        for (std::size_t i = 0; i < sheet->pages.size(); ++i) {
            // Pages not created yet have a null window, so a null argument would match them
            // without the first test.
            if (wParam != 0 && sheet->pages[i].hwnd == reinterpret_cast<HWND>(wParam)) {
                index = static_cast<LONG_PTR>(i);
            }
        }
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, index);
        return TRUE;
    }
    case PSM_GETCURRENTPAGEHWND:
        SetWindowLongPtrW(
            hwnd, DWLP_MSGRESULT,
            sheet->current >= 0
                ? reinterpret_cast<LONG_PTR>(sheet->pages[static_cast<std::size_t>(sheet->current)].hwnd)
                : 0);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR PropertySheetW(const PROPSHEETHEADERW* header) {
    if (header == nullptr || (header->dwFlags & PSH_PROPSHEETPAGE) == 0 || header->ppsp == nullptr ||
        header->nPages == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    Sheet sheet;
    for (UINT i = 0; i < header->nPages; ++i) {
        Page page;
        page.description = header->ppsp[i];
        sheet.pages.push_back(page);
    }
    // A separate loop, run after the vector is complete: adding pages may move the earlier ones,
    // and the callbacks receive the address of a description.
    for (Page& page : sheet.pages) {
        pageCallback(page, PSPCB_ADDREF);
        if ((page.description.dwFlags & PSP_USEREFPARENT) != 0 && page.description.pcRefParent != nullptr) {
            ++*page.description.pcRefParent;
        }
    }
    std::vector<std::byte> frame = frameTemplate();
    const bool callback = (header->dwFlags & PSH_USECALLBACK) != 0 && header->pfnCallback != nullptr;
    if (callback) {
        header->pfnCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(frame.data()));
    }
    INT_PTR result = -1;
    sheet.hwnd = tvx::detail::CreateDialogWindow(header->hInstance, frame.data(), header->hwndParent,
                                                 sheetProc, reinterpret_cast<LPARAM>(&sheet), false);
    if (sheet.hwnd != nullptr) {
        SetWindowTextW(sheet.hwnd, header->pszCaption != nullptr ? header->pszCaption : u"");
        if ((header->dwFlags & PSH_NOAPPLYNOW) != 0) {
            ShowWindow(GetDlgItem(sheet.hwnd, ID_APPLY_NOW), SW_HIDE);
        }
        // Disabled before the first page is shown, so a page that sends PSM_CHANGED while it is
        // being set up leaves the button enabled.
        EnableWindow(GetDlgItem(sheet.hwnd, ID_APPLY_NOW), FALSE);
        if (callback) {
            header->pfnCallback(sheet.hwnd, PSCB_INITIALIZED, 0);
        }
        // A start page outside the range falls back to the first page.
        const int start = header->nStartPage < header->nPages ? static_cast<int>(header->nStartPage) : 0;
        showPage(sheet, start);
        result = tvx::detail::RunModalDialog(sheet.hwnd, header->hwndParent);
    }
    // Runs even when the frame could not be created, so each reference count and PSPCB_ADDREF from
    // above is matched.
    for (Page& page : sheet.pages) {
        if ((page.description.dwFlags & PSP_USEREFPARENT) != 0 && page.description.pcRefParent != nullptr) {
            --*page.description.pcRefParent;
        }
        pageCallback(page, PSPCB_RELEASE);
    }
    return result;
}
