/*
 * Works out window positions and sizes on a virtual screen, and moves windows with the messages
 * that follow. A stored rectangle is the outer one, in screen coordinates for top-level windows
 * and relative to the parent's client area for children. The frame insets derived from the styles
 * lead from outer to client area, and the client origin, summed up through the parents, converts
 * between client and screen. Most calls look the window up first and fail on an unknown handle.
 */
#include "platform/win32/LastError.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/detail/Window.h"

namespace tvx::detail {

// Fixed metrics of the virtual screen: a sizing or dialog frame is 3 pixels, a thin border 1, a
// client edge 2, a caption 20.
RECT FrameInsets(DWORD style, DWORD exStyle) {
    LONG side = 0;
    // The wider frame wins over a thin border. A captioned window has both the WS_BORDER and
    // WS_DLGFRAME bits, so it gets 3 and not 1.
    if ((style & (WS_THICKFRAME | WS_DLGFRAME)) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0) {
        side = 3;
    } else if ((style & WS_BORDER) != 0) {
        side = 1;
    }
    // Added to the frame, so a captioned window with a client edge has insets of 5 at the sides
    // and bottom and 25 at the top.
    if ((exStyle & WS_EX_CLIENTEDGE) != 0) {
        side += 2;
    }
    // WS_CAPTION consists of two bits, so both must be set; a nonzero test would give a caption to
    // a window that has just a border.
    const LONG caption = (style & WS_CAPTION) == WS_CAPTION ? 20 : 0;
    return RECT{side, side + caption, side, side};
}

POINT ClientOrigin(const Window& window) {
    const RECT insets = FrameInsets(window.style, window.exStyle);
    POINT origin{window.rect.left + insets.left, window.rect.top + insets.top};
    // Recurses up to the first window that is not a child. A child at (10, 10) without a frame, in
    // a parent whose client area starts at (103, 123), has its origin at (113, 133).
    if ((window.style & WS_CHILD) != 0) {
        if (const WindowPtr parent = WindowTable::Find(window.parent); parent != nullptr) {
            const POINT parentOrigin = ClientOrigin(*parent);
            origin.x += parentOrigin.x;
            origin.y += parentOrigin.y;
        }
    }
    return origin;
}

} // namespace tvx::detail

using tvx::detail::WindowPtr;
using tvx::detail::WindowTable;

// Only the icon sizes are known; other indexes give 0.
int GetSystemMetrics(int index) {
    return index == SM_CXICON || index == SM_CYICON ? 32 : 0;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    const WindowPtr w = WindowTable::Require(hwnd);
    if (w == nullptr || rect == nullptr) {
        return FALSE;
    }
    *rect = w->rect;
    if ((w->style & WS_CHILD) != 0) {
        // The stored rectangle of a child is relative to its parent, so it is shifted to screen
        // coordinates. Without a parent in the table it stays as stored.
        if (const WindowPtr parent = WindowTable::Find(w->parent); parent != nullptr) {
            const POINT origin = tvx::detail::ClientOrigin(*parent);
            *rect = RECT{rect->left + origin.x, rect->top + origin.y, rect->right + origin.x,
                         rect->bottom + origin.y};
        }
    }
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    const WindowPtr w = WindowTable::Require(hwnd);
    if (w == nullptr || rect == nullptr) {
        return FALSE;
    }
    const RECT insets = tvx::detail::FrameInsets(w->style, w->exStyle);
    // The client area starts at 0, 0, and a window smaller than its frame gets an empty one
    // instead of negative sizes. A captioned window of 200 by 100 has 200 - 3 - 3 = 194 by 100 -
    // 23 - 3 = 74.
    const LONG width = w->rect.right - w->rect.left - insets.left - insets.right;
    const LONG height = w->rect.bottom - w->rect.top - insets.top - insets.bottom;
    *rect = RECT{0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    const WindowPtr w = WindowTable::Require(hwnd);
    if (w == nullptr || point == nullptr) {
        return FALSE;
    }
    const POINT origin = tvx::detail::ClientOrigin(*w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    const WindowPtr w = WindowTable::Require(hwnd);
    if (w == nullptr || point == nullptr) {
        return FALSE;
    }
    const POINT origin = tvx::detail::ClientOrigin(*w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

// The window to insert after is ignored, as no stacking order is changed here.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags) {
    const WindowPtr w = WindowTable::Require(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    RECT r = w->rect;
    if ((flags & SWP_NOMOVE) == 0) {
        // Keeps the old size at the new position; the size step below then works from the new left
        // and top.
        r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
    }
    if ((flags & SWP_NOSIZE) == 0) {
        r.right = r.left + width;
        r.bottom = r.top + height;
    }
    // Compared with the old rectangle before it is overwritten, so a call that changes nothing
    // sends neither message.
    const bool moved = r.left != w->rect.left || r.top != w->rect.top;
    const bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
                       (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    // Stored before any message goes out, so handlers that query the window already see its new
    // place and size.
    w->rect = r;
    if ((flags & SWP_SHOWWINDOW) != 0) {
        ShowWindow(hwnd, SW_SHOWNA);
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        ShowWindow(hwnd, SW_HIDE);
    }
    if (moved) {
        SendMessageW(hwnd, WM_MOVE, 0, 0);
    }
    if (sized) {
        RECT client;
        GetClientRect(hwnd, &client);
        SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    // Neither SWP_NOMOVE nor SWP_NOSIZE is passed, so both position and size are applied.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    const WindowPtr w = WindowTable::Require(dialog);
    if (w == nullptr || rect == nullptr || !w->isDialog) {
        return FALSE;
    }
    // Dialog units are quarters of the base width and eighths of the base height: with a baseUnitX
    // of 6, 10 units become 10 * 6 / 4 = 15 pixels.
    rect->left = MulDiv(rect->left, w->baseUnitX, 4);
    rect->right = MulDiv(rect->right, w->baseUnitX, 4);
    rect->top = MulDiv(rect->top, w->baseUnitY, 8);
    rect->bottom = MulDiv(rect->bottom, w->baseUnitY, 8);
    return TRUE;
}

HWND GetDesktopWindow() {
    // The static initializer runs once, even when threads race for it, so all callers share one
    // desktop window.
    static const HWND desktop = [] {
        auto window = std::make_shared<tvx::detail::Window>();
        window->className = u"#32769";
        window->style = WS_POPUP | WS_VISIBLE;
        window->rect = RECT{0, 0, 1920, 1080}; // the virtual screen
        window->wndProc = DefWindowProcW;
        return WindowTable::Add(window);
    }();
    return desktop;
}
