// The data slots of a window (GetWindowLongPtrW and its kin) and its class name.
#include "platform/win32/LastError.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/detail/DisplayLink.h"
#include "platform/win32/detail/Window.h"

#include <algorithm>

using tvx::detail::WindowPtr;
using tvx::detail::WindowTable;

// The capacity counts the terminator: "Button" with capacity 4 stores "But" and returns 3. Zero
// and negative capacities are refused first, since capacity - 1 would turn into a huge size_t.
int GetClassNameW(HWND hwnd, LPWSTR buffer, int capacity) {
    const WindowPtr w = WindowTable::Require(hwnd);
    if (w == nullptr || buffer == nullptr || capacity <= 0) {
        return 0;
    }
    const std::size_t n = std::min(w->className.size(), static_cast<std::size_t>(capacity - 1));
    std::copy_n(w->className.begin(), n, buffer);
    buffer[n] = u'\0';
    return static_cast<int>(n);
}

// Zero can be a stored value as well as the failure result; only a bad handle or index sets the
// last error.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    const WindowPtr w = WindowTable::Require(hwnd);
    if (w == nullptr) {
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->wndProc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->parent);
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default:
        break;
    }
    // The DWLP slots exist only on dialogs. On other windows these indices fall through to
    // ERROR_INVALID_INDEX.
    if (w->isDialog && index == DWLP_MSGRESULT) {
        return w->messageResult;
    }
    if (w->isDialog && index == DWLP_DLGPROC) {
        return reinterpret_cast<LONG_PTR>(w->dialogProc);
    }
    if (w->isDialog && index == DWLP_USER) {
        return w->dialogUser;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    const WindowPtr w = WindowTable::Require(hwnd);
    if (w == nullptr) {
        return 0;
    }
    // Read before the switch overwrites the slot, since the old value is the result.
    const LONG_PTR previous = GetWindowLongPtrW(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC:
        w->wndProc = reinterpret_cast<WNDPROC>(value);
        return previous;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return previous;
    case GWLP_ID:
        w->id = static_cast<int>(value);
        return previous;
    case GWL_STYLE:
        w->style = static_cast<DWORD>(value);
        // Called once the new style is stored, so the callee sees the current value. Of the slots
        // here, only the two style ones report a change.
        tvx::detail::NoteWindowChanged(*w);
        return previous;
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        tvx::detail::NoteWindowChanged(*w);
        return previous;
    case GWLP_USERDATA:
        w->userData = value;
        return previous;
    default:
        break;
    }
    if (w->isDialog && index == DWLP_MSGRESULT) {
        w->messageResult = value;
    } else if (w->isDialog && index == DWLP_DLGPROC) {
        w->dialogProc = reinterpret_cast<DLGPROC>(value);
    } else if (w->isDialog && index == DWLP_USER) {
        w->dialogUser = value;
    } else {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return previous;
}

// Narrows the result to LONG, which suits styles and ids; a 64-bit pointer slot needs the LongPtr
// form.
LONG GetWindowLongW(HWND hwnd, int index) {
    return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

// The value is widened with its sign, so -1 is stored as -1 in a LONG_PTR slot such as
// GWLP_USERDATA.
LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}
