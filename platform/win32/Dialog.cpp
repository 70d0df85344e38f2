// The dialog manager: dialogs built from templates, the dialog window procedure with the platform's
// rules for dialog procedures, the modal loop and the keyboard handling of IsDialogMessageW.
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/LastError.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/detail/DialogHooks.h"
#include "platform/win32/detail/DialogManager.h"
#include "platform/win32/detail/DisplayLink.h"
#include "platform/win32/detail/MessageQueue.h"
#include "platform/win32/detail/Window.h"
#include "platform/win32/detail/WindowClass.h"

#include <algorithm>
#include <span>

using tvx::detail::Window;
using tvx::detail::WindowPtr;
using tvx::detail::WindowTable;

namespace {

// Templates passed by pointer carry no size; a template is never larger than this.
constexpr std::size_t kTemplateLimit = 0x10000;

// Dialog base units of a font of the given pixel height on the virtual screen ("MS Shell Dlg" at
// 8 points is 11 pixels high and gives 6 x 13, as on the platform); without a font the system
// font's 8 x 16.
void setBaseUnits(Window& dialog, LONG fontHeight) {
    // A negative height asks for a character height in pixels and a positive one for a cell
    // height; only its size counts here. A height of 13 gives 13 * 6 / 11 = 7 by 13 * 13 / 11 =
    // 15, as MulDiv rounds to the nearest whole number.
    const int h = fontHeight < 0 ? -fontHeight : fontHeight;
    dialog.baseUnitX = h != 0 ? MulDiv(h, 6, 11) : 8;
    dialog.baseUnitY = h != 0 ? MulDiv(h, 13, 11) : 16;
}

// Four horizontal or eight vertical dialog units make one base unit. With 6 x 13 base units, a 50
// x 14 button becomes 75 x 23 pixels (22.75 rounded). The base units must be set before this is
// called.
RECT toPixels(const Window& dialog, SHORT x, SHORT y, SHORT cx, SHORT cy) {
    const LONG left = MulDiv(x, dialog.baseUnitX, 4);
    const LONG top = MulDiv(y, dialog.baseUnitY, 8);
    return RECT{left, top, left + MulDiv(cx, dialog.baseUnitX, 4), top + MulDiv(cy, dialog.baseUnitY, 8)};
}

HFONT createTemplateFont(const tvx::DialogTemplate& dlg) {
    LOGFONTW font;
    // Points are 1/72 inch: at 96 dpi, 8 points give 10.67, rounded to 11 and negated to ask for a
    // character height.
    font.lfHeight = -MulDiv(dlg.pointSize, kScreenDpi, 72);
    font.lfWeight = dlg.weight != 0 ? dlg.weight : FW_NORMAL;
    font.lfItalic = dlg.italic;
    font.lfCharSet = dlg.charset;
    const std::size_t n = std::min<std::size_t>(dlg.typeface.size(), LF_FACESIZE - 1);
    std::copy_n(dlg.typeface.begin(), n, font.lfFaceName);
    return CreateFontIndirectW(&font);
}

// For these messages the dialog procedure's own return value is the answer, such as a brush or a
// comparison result. For others it only says whether the message was handled, and the answer is in
// messageResult.
bool returnsDirectly(UINT message) {
    return message == WM_INITDIALOG || message == WM_QUERYDRAGICON || message == WM_COMPAREITEM ||
           message == WM_VKEYTOITEM || message == WM_CHARTOITEM ||
           (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

// Tests the control's own style bits, not whether it can be seen on screen, so the search also
// works in createDialog while the dialog is still hidden.
bool isTabStop(HWND hwnd) {
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    return (style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

int defaultButtonId(HWND dialog) {
    const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
}

// A disabled button swallows the key. A missing one still sends the command with a null control
// handle, so Escape reaches a dialog that has no Cancel button.
void pressButton(HWND dialog, int id) {
    const HWND button = GetDlgItem(dialog, id);
    if (button != nullptr && !IsWindowEnabled(button)) {
        return;
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(button));
}

// Builds the window by hand rather than through CreateWindowExW, then its controls, and sends
// WM_INITDIALOG last, when all controls exist and have their font. Returns null on failure, and
// also when the dialog procedure destroys the dialog during WM_INITDIALOG.
HWND createDialog(HINSTANCE instance, const void* dialogTemplate, HWND parent, DLGPROC proc, LPARAM initParam,
                  bool childPage = false) {
    if (dialogTemplate == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::size_t size = tvx::detail::KnownTemplateSize(dialogTemplate).value_or(kTemplateLimit);
    const auto dlg = tvx::ParseDialogTemplate(std::span(static_cast<const std::byte*>(dialogTemplate), size));
    if (!dlg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto window = std::make_shared<Window>();
    window->isDialog = true;
    window->dialogProc = proc;
    window->className = dlg->className.empty() || dlg->className.isOrdinal ? u"#32770" : dlg->className.name;
    const auto cls = tvx::detail::WindowClassTable::Find(window->className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    window->wndProc = cls->wndProc;
    window->instance = instance;
    window->thread = std::this_thread::get_id();
    tvx::detail::MessageQueue::ForThisThread(); // a thread that owns a window has a queue other threads can
                                                // post to
    window->parent = parent;
    constexpr DWORD kFrame = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME;
    // WS_VISIBLE is held back in both cases so that nothing shows before WM_INITDIALOG has run. A
    // child page also loses its frame, since it lives inside another window, and is left hidden
    // for its creator to show.
    window->style =
        childPage ? (dlg->style & ~(kFrame | WS_VISIBLE)) | WS_CHILD | DS_CONTROL : dlg->style & ~WS_VISIBLE;
    window->exStyle = dlg->exStyle;
    window->text = dlg->title;
    const HFONT font = dlg->hasFont ? createTemplateFont(*dlg) : nullptr;
    LOGFONTW logFont;
    if (font != nullptr) {
        GetObjectW(font, sizeof logFont, &logFont);
    }
    setBaseUnits(*window, logFont.lfHeight);
    window->font = font;

    // Position: relative to the owner's client area, or centred on the screen with DS_CENTER.
    RECT client = toPixels(*window, dlg->x, dlg->y, dlg->cx, dlg->cy);
    // The template gives the size of the client area, so the frame is added around it: 200 x 96
    // units at 6 x 13 are 300 x 156 pixels inside, and the window is larger by the insets.
    const RECT insets = tvx::detail::FrameInsets(window->style, window->exStyle);
    const LONG width = client.right - client.left + insets.left + insets.right;
    const LONG height = client.bottom - client.top + insets.top + insets.bottom;
    POINT origin{client.left, client.top};
    // Centring ignores the template's x and y. Otherwise an owned dialog is moved by its owner's
    // client origin, while a child keeps coordinates relative to its parent.
    if ((dlg->style & DS_CENTER) != 0) {
        RECT screen;
        GetWindowRect(GetDesktopWindow(), &screen);
        origin = POINT{(screen.right - width) / 2, (screen.bottom - height) / 2};
    } else if (const WindowPtr owner = WindowTable::Find(parent);
               owner != nullptr && (window->style & WS_CHILD) == 0) {
        const POINT ownerOrigin = tvx::detail::ClientOrigin(*owner);
        origin = POINT{origin.x + ownerOrigin.x, origin.y + ownerOrigin.y};
    }
    window->rect = RECT{origin.x, origin.y, origin.x + width, origin.y + height};
    // The dialog needs its handle before the controls are made, because each is created with it as
    // parent.
    const HWND hwnd = WindowTable::Add(window);
    // Only a real child joins the parent's list, which the tab order and the default button search
    // walk; an owned popup stays out of it.
    if ((window->style & WS_CHILD) != 0) {
        if (const WindowPtr p = WindowTable::Find(parent); p != nullptr) {
            p->children.push_back(hwnd);
        }
    }

    for (const tvx::DialogItemTemplate& item : dlg->items) {
        const RECT r = toPixels(*window, item.x, item.y, item.cx, item.cy);
        const std::u16string text = item.title.isOrdinal ? std::u16string() : item.title.name;
        const HWND control = CreateWindowExW(
            item.exStyle, item.className.c_str(), text.c_str(), (item.style | WS_CHILD) & ~WS_POPUP, r.left,
            r.top, r.right - r.left, r.bottom - r.top, hwnd,
            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(static_cast<int>(item.id))), instance,
            item.creationData.empty() ? nullptr : const_cast<std::byte*>(item.creationData.data()));
        if (control == nullptr) {
            // Saved first because DestroyWindow may change the last error, and the caller should
            // see why the control failed.
            const DWORD error = GetLastError();
            DestroyWindow(hwnd);
            SetLastError(error);
            return nullptr;
        }
        if (font != nullptr) {
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
    }
    if (font != nullptr) {
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    const HWND firstTab = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    // A nonzero answer asks for the focus to go to the first tab stop; a procedure that has set
    // the focus itself answers 0. The handle is checked again because the procedure may have
    // destroyed the dialog.
    if (SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), initParam) != 0 &&
        firstTab != nullptr && IsWindow(hwnd)) {
        SetFocus(firstTab);
    }
    if (IsWindow(hwnd) && (dlg->style & WS_VISIBLE) != 0 && !childPage) {
        ShowWindow(hwnd, SW_SHOW);
    }
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Owner disabled while the dialog runs and enabled again however the loop ends.
class ModalScope {
public:
    ModalScope(HWND dialog, HWND owner)
        : m_dialog(dialog), m_owner(owner), m_reenable(owner != nullptr && IsWindowEnabled(owner)) {
        // An owner that was already disabled, for example by an outer modal dialog, is neither
        // touched here nor enabled at the end.
        if (m_reenable) {
            EnableWindow(owner, FALSE);
        }
        if (const WindowPtr window = WindowTable::Find(dialog); window != nullptr) {
            window->modal = true;
            tvx::detail::NoteWindowChanged(*window);
        }
        tvx::detail::NotifyModalShown(dialog);
    }
    // The owner is enabled before the dialog is destroyed, since a disabled window can't take over
    // the activation and another window could come to the front instead.
    ~ModalScope() {
        tvx::detail::NotifyModalClosed(m_dialog);
        if (m_reenable && IsWindow(m_owner)) {
            EnableWindow(m_owner, TRUE);
        }
        if (IsWindow(m_dialog)) {
            DestroyWindow(m_dialog);
        }
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    HWND m_dialog;
    HWND m_owner;
    bool m_reenable;
};

// Runs until EndDialog or a quit message. A quit message ends this loop and is posted again, so that
// every enclosing loop ends too; the result is then whatever EndDialog had set (0 when nothing).
INT_PTR runModal(HWND hwnd, HWND owner, const tvx::detail::MessageFilter& filter = {}) {
    const WindowPtr window = WindowTable::Find(hwnd);
    if (window == nullptr) {
        return -1;
    }
    ModalScope scope(hwnd, owner);
    // EndDialog may already have been called in WM_INITDIALOG; the dialog is then never shown
    // here, the loop doesn't start and the result is returned at once.
    if (!window->dialogEnded) {
        ShowWindow(hwnd, SW_SHOW);
    }
    // The held pointer keeps these flags readable after the dialog is destroyed, so a
    // DestroyWindow from a handler ends the loop as well.
    while (!window->dialogEnded && !window->destroyed) {
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) == FALSE) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // The filter sees each message first, and one it accepts goes no further. IsDialogMessageW
        // dispatches what belongs to the dialog, so only messages for other windows are dispatched
        // here.
        if ((!filter || !filter(msg)) && !IsDialogMessageW(hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        tvx::detail::NotifyActivity();
    }
    return window->dialogResult;
}

} // namespace

namespace tvx::detail {

HWND CreateDialogWindow(HINSTANCE instance, const void* dialogTemplate, HWND parent, DLGPROC proc,
                        LPARAM initParam, bool childPage) {
    return createDialog(instance, dialogTemplate, parent, proc, initParam, childPage);
}

INT_PTR RunModalDialog(HWND dialog, HWND owner) {
    return runModal(dialog, owner);
}

// Returns -1 when the dialog can't be created; a filter that returns true consumes the message.
INT_PTR DialogBoxWithFilter(HINSTANCE instance, const void* dialogTemplate, HWND parent, DLGPROC proc,
                            LPARAM initParam, const MessageFilter& filter) {
    const HWND hwnd = createDialog(instance, dialogTemplate, parent, proc, initParam);
    return hwnd != nullptr ? runModal(hwnd, parent, filter) : -1;
}

LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowPtr window = WindowTable::Find(hwnd);
    if (window != nullptr && window->isDialog && window->dialogProc != nullptr) {
        // Cleared so that an earlier answer can't leak into this one. A message sent to the same
        // dialog from within its procedure clears it too, so the procedure must set its result
        // after such calls.
        window->messageResult = 0;
        const INT_PTR handled = window->dialogProc(hwnd, message, wParam, lParam);
        if (handled != 0) {
            return returnsDirectly(message) ? handled : window->messageResult;
        }
    }
    return DefDlgProcW(hwnd, message, wParam, lParam);
}

} // namespace tvx::detail

// The default processing of a dialog window, for what its dialog procedure leaves unhandled.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowPtr window = WindowTable::Find(dialog);
    if (window == nullptr) {
        return 0;
    }
    switch (message) {
    // Closing is only a request: it becomes the Cancel command, and the dialog procedure decides
    // whether to end. A disabled Cancel button blocks it, while a missing one doesn't.
    case WM_CLOSE: {
        const HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel == nullptr || IsWindowEnabled(cancel)) {
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(cancel));
        }
        return 0;
    }
    case DM_GETDEFID:
        // The low four bits are a button type, not separate flags, so they are compared as a
        // whole: an automatic radio button is type 9, which also has bit 0 set.
        for (const HWND child : window->children) {
            if (const WindowPtr c = WindowTable::Find(child);
                c != nullptr && tvx::detail::NamesEqual(c->className, u"Button") &&
                (c->style & 0xF) == 1 /* BS_DEFPUSHBUTTON */) {
                return MAKELRESULT(c->id, DC_HASDEFID);
            }
        }
        return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_NEXTDLGCTL: {
        // With lParam nonzero, wParam is the handle to focus; with lParam 0 it is a direction,
        // nonzero meaning backwards.
        const HWND target = lParam != 0 ? reinterpret_cast<HWND>(wParam)
                                        : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0 ? TRUE : FALSE);
        if (target != nullptr) {
            SetFocus(target);
        }
        return 0;
    }
    default:
        return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, const void* dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM initParam) {
    return createDialog(instance, dialogTemplate, parent, proc, initParam);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const void* dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM initParam) {
    const HWND hwnd = createDialog(instance, dialogTemplate, parent, proc, initParam);
    return hwnd != nullptr ? runModal(hwnd, parent) : -1;
}

namespace {

const void* findTemplate(HINSTANCE instance, LPCWSTR templateName) {
    const HRSRC resource = FindResourceW(instance, templateName, RT_DIALOG);
    return resource != nullptr ? LockResource(LoadResource(instance, resource)) : nullptr;
}

} // namespace

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                        LPARAM initParam) {
    const void* dialogTemplate = findTemplate(instance, templateName);
    return dialogTemplate != nullptr ? createDialog(instance, dialogTemplate, parent, proc, initParam)
                                     : nullptr;
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                        LPARAM initParam) {
    const void* dialogTemplate = findTemplate(instance, templateName);
    return dialogTemplate != nullptr
               ? DialogBoxIndirectParamW(instance, dialogTemplate, parent, proc, initParam)
               : -1;
}

// Only marks the dialog as ended and hides it. For a modal dialog, runModal leaves its loop once
// the current handler returns, and ModalScope then destroys the window; a modeless one stays in
// existence until its owner destroys it.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    const WindowPtr window = WindowTable::Require(dialog);
    if (window == nullptr || !window->isDialog) {
        return FALSE;
    }
    window->dialogEnded = true;
    window->dialogResult = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const WindowPtr window = WindowTable::Require(dialog);
    if (window == nullptr) {
        return nullptr;
    }
    const std::vector<HWND>& children = window->children;
    const std::size_t n = children.size();
    // With three children and no match, forward starts at 2 and steps to (2 + 1) % 3 = 0, backward
    // starts at 0 and steps to (0 + 3 - 1) % 3 = 2. With no children the start is never used.
    std::size_t start = previous ? 0 : n - 1; // so that the first step lands on the first (or last) child
    for (std::size_t i = 0; i < n; ++i) {
        if (children[i] == control) {
            start = i;
        }
    }
    // The last step comes back to the starting child, so a control that is the only tab stop is
    // returned itself; null means there is none.
    for (std::size_t step = 1; step <= n; ++step) {
        const std::size_t i = previous ? (start + n - step) % n : (start + step) % n;
        if (isTabStop(children[i])) {
            return children[i];
        }
    }
    return nullptr;
}

// TRUE means the message has been dealt with, and the caller must not dispatch it again. Thread
// messages, which have no window, give FALSE.
BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
    if (msg == nullptr || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) {
        return FALSE;
    }
    // The control with the focus is asked first: one that wants all keys, such as an editor using
    // Tab or Enter itself, gets the key as an ordinary message.
    if (msg->message == WM_KEYDOWN &&
        (SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) &
         DLGC_WANTALLKEYS) == 0) {
        switch (msg->wParam) {
        case VK_TAB:
            SendMessageW(dialog, WM_NEXTDLGCTL, 0, 0);
            return TRUE;
        case VK_RETURN:
            pressButton(dialog, defaultButtonId(dialog));
            return TRUE;
        case VK_ESCAPE:
            pressButton(dialog, IDCANCEL);
            return TRUE;
        default:
            TranslateMessage(msg);
            break;
        }
    }
    DispatchMessageW(msg);
    return TRUE;
}
