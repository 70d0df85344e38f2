// The "Static" class: text and icons; with SS_NOTIFY a click tells the parent STN_CLICKED.
#include "platform/win32/CommCtrl.h"
#include "platform/win32/detail/ControlState.h"
#include "platform/win32/detail/WindowClass.h"

namespace tvx::detail {

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case STM_SETICON:
        return DefWindowProcW(hwnd, WM_SETICON, ICON_BIG, static_cast<LPARAM>(wParam));
    case STM_GETICON: {
        const WindowPtr window = WindowTable::Find(hwnd);
        return window != nullptr ? reinterpret_cast<LRESULT>(window->iconBig) : 0;
    }
    case WM_LBUTTONUP:
        if ((GetWindowLongW(hwnd, GWL_STYLE) & SS_NOTIFY) != 0) {
            NotifyParent(hwnd, STN_CLICKED);
        }
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace tvx::detail
