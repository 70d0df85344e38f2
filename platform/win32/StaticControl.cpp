// The "Static" class: text, icons and bitmaps; with SS_NOTIFY a click tells the parent STN_CLICKED.
#include "platform/win32/CommCtrl.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/detail/ControlState.h"
#include "platform/win32/detail/WindowClass.h"

#include <utility>

namespace tvx::detail {
namespace {

struct StaticState : ControlState {
    // Only the handle is kept, and this control never deletes it.
    HBITMAP bitmap = nullptr;
};

bool isBitmapStatic(HWND hwnd) {
    // The type is a number in the masked bits, not a flag: SS_ICON (3) shares a bit with SS_BITMAP
    // (14), so a plain bit test would take icons for bitmaps.
    return (static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & SS_TYPEMASK) == SS_BITMAP;
}

// Shows the bitmap at its own size; the one shown before.
LRESULT setImage(HWND hwnd, HBITMAP bitmap) {
    StaticState* state = ControlStateOf<StaticState>(hwnd);
    if (state == nullptr) {
        return 0;
    }
    BITMAP size;
    // `size` is filled only when GetObjectW succeeds; a null or unreadable bitmap leaves the
    // window's size alone but is still stored below.
    if (bitmap != nullptr && GetObjectW(bitmap, sizeof(size), &size) == sizeof(size)) {
        SetWindowPos(hwnd, nullptr, 0, 0, size.bmWidth, size.bmHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The sender gets the replaced handle back, 0 the first time, and can then free it.
    return reinterpret_cast<LRESULT>(std::exchange(state->bitmap, bitmap));
}

} // namespace

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case STM_SETICON:
        // STM_SETICON carries the icon in wParam, WM_SETICON in lParam; STM_GETICON reads the big
        // icon back.
        return DefWindowProcW(hwnd, WM_SETICON, ICON_BIG, static_cast<LPARAM>(wParam));
    case STM_GETICON: {
        const WindowPtr window = WindowTable::Find(hwnd);
        return window != nullptr ? reinterpret_cast<LRESULT>(window->iconBig) : 0;
    }
    case STM_SETIMAGE:
        return wParam == IMAGE_BITMAP && isBitmapStatic(hwnd)
                   ? setImage(hwnd, reinterpret_cast<HBITMAP>(lParam))
                   : 0;
    case STM_GETIMAGE: {
        const StaticState* state = wParam == IMAGE_BITMAP ? ControlStateOf<StaticState>(hwnd) : nullptr;
        return state != nullptr ? reinterpret_cast<LRESULT>(state->bitmap) : 0;
    }
    case WM_LBUTTONUP:
        // Without SS_NOTIFY the click ends here and the parent hears nothing.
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
