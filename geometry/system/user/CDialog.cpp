/*
 * Runs a modal dialog and turns its window messages into virtual calls on a C++ object. DoModal
 * passes the object as the creation parameter, the static procedure ties it to the window at
 * WM_INITDIALOG, and later messages find it through that tie. DialogProc then picks the handler.
 */
#include "geometry/system/user/CDialog.h"

#include "geometry/system/detail/DialogTemplateCopy.h"
#include "geometry/system/detail/TemplateFont.h"
#include "platform/win32/WinRes.h"

namespace System::User {
namespace {

// The platform's answer that refuses a device-change query (BROADCAST_QUERY_DENY).
constexpr INT_PTR kBroadcastQueryDeny = 0x424D5144;

} // namespace

INT_PTR CDialog::DoModal(HINSTANCE instance, WORD templateId, HWND parent, LANGID language) {
    // Set before the dialog starts, since handlers may ask for the module and language while it
    // runs.
    m_instance = instance;
    m_language = language;
    const auto param = reinterpret_cast<LPARAM>(this);
    // The copy has to outlive the dialog call below; that call is modal, so a local is enough.
    detail::DialogTemplateCopy copy(instance, templateId, language);
    if (!copy) {
        return DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), parent, StaticDialogProc, param);
    }
    detail::PatchTemplateFont(copy.bytes(), parent);
    return DialogBoxIndirectParamW(instance, copy.data(), parent, StaticDialogProc, param);
}

INT_PTR CALLBACK CDialog::StaticDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Binding comes before the lookup, so WM_INITDIALOG itself already reaches the object.
    if (message == WM_INITDIALOG) {
        Bind(window, reinterpret_cast<CDialog*>(lParam));
    }
    auto* object = static_cast<CDialog*>(BoundObject(window));
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG; no object is bound yet, and FALSE
    // leaves them to the platform.
    return object != nullptr ? object->DialogProc(message, wParam, lParam) : FALSE;
}

INT_PTR CDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(reinterpret_cast<HWND>(wParam));
    case WM_NOTIFY:
        return OnNotify(wParam, reinterpret_cast<NMHDR*>(lParam));
    case WM_HSCROLL:
        return OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
        // The handler's result is dropped: a command is reported as not handled whatever OnCommand
        // returns.
        OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_TIMER:
        OnTimer(wParam, lParam);
        return 0;
    case WM_DEVICECHANGE:
        // A plain zero would not refuse the query, so a refusal needs its own value.
        return OnDeviceChange(wParam, lParam) ? 1 : kBroadcastQueryDeny;
    default:
        return 0;
    }
}

BOOL CDialog::EndDialog(INT_PTR result) {
    // The global qualifier reaches the platform's function; without it the method would call
    // itself.
    return ::EndDialog(GetHwnd(), result);
}

BOOL CDialog::OnDeviceChange(WPARAM, LPARAM) {
    return FALSE;
}

LRESULT CDialog::OnHScroll(WORD, WORD, HWND) {
    return 0;
}

BOOL CDialog::OnInitDialog(HWND) {
    RECT parent;
    // Fails when there is no parent window, and the desktop's rectangle takes its place.
    if (!GetWindowRect(::GetParent(GetHwnd()), &parent)) {
        GetWindowRect(GetDesktopWindow(), &parent);
    }
    RECT dialog;
    GetWindowRect(GetHwnd(), &dialog);
    // Division rounding toward zero; summed in 64 bits so that no rectangle overflows.
    const auto centre = [](LONG low, LONG high, LONG size) {
        return static_cast<int>((LONGLONG{low} + high - size) / 2);
    };
    SetWindowPos(GetHwnd(), nullptr, centre(parent.left, parent.right, dialog.right - dialog.left),
                 centre(parent.top, parent.bottom, dialog.bottom - dialog.top), 0, 0, SWP_NOSIZE);
    // TRUE lets the platform give the focus to the default control.
    return TRUE;
}

} // namespace System::User
