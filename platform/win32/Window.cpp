/*
 * Keeps windows in one table from handle to shared Window record and builds creation, destruction,
 * state changes, tree walks and focus on it. A call turns its handle into a record through
 * Require, which sets the last error on failure, or through Find, which stays silent; it then
 * changes the record and reports the change with SendMessageW. The mutex covers the table but not
 * the fields of the records, and no message is sent while it is held. Windows refer to each other
 * by handle, and a parent also lists its children, so creation and destruction must keep both
 * sides in step.
 */
#include "platform/win32/detail/Window.h"

#include "platform/win32/LastError.h"
#include "platform/win32/detail/MessageQueue.h"
#include "platform/win32/detail/WindowClass.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace tvx::detail {
namespace {

std::mutex g_tableMutex;
std::map<HWND, WindowPtr> g_windows;
// Guarded by g_tableMutex. Handles run 0x10010, 0x10014, 0x10018 and are not handed out again
// after removal, so a stale handle fails its lookup instead of reaching a newer window.
std::uintptr_t g_nextHandle = 0x10010;
thread_local HWND t_focus = nullptr;

} // namespace

HWND WindowTable::Add(WindowPtr window) {
    std::lock_guard lock(g_tableMutex);
    const HWND hwnd = reinterpret_cast<HWND>(g_nextHandle);
    g_nextHandle += 4;
    window->handle = hwnd;
    g_windows.emplace(hwnd, std::move(window));
    return hwnd;
}

// The returned pointer shares ownership, so a caller can go on using the record after the table
// has dropped it. Null is not a key, so a null handle gives null.
WindowPtr WindowTable::Find(HWND hwnd) {
    std::lock_guard lock(g_tableMutex);
    const auto it = g_windows.find(hwnd);
    return it != g_windows.end() ? it->second : nullptr;
}

void WindowTable::Remove(HWND hwnd) {
    std::lock_guard lock(g_tableMutex);
    g_windows.erase(hwnd);
}

WindowPtr WindowTable::Require(HWND hwnd) {
    WindowPtr window = Find(hwnd);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return window;
}

namespace {

// Gathers handles under the lock for use after its release: DestroyWindow looks windows up again,
// and the mutex is not recursive. Without WS_CHILD, the parent field holds the owner.
std::vector<HWND> ownedPopups(HWND owner) {
    std::lock_guard lock(g_tableMutex);
    std::vector<HWND> owned;
    for (const auto& [hwnd, window] : g_windows) {
        if (window->parent == owner && (window->style & WS_CHILD) == 0) {
            owned.push_back(hwnd);
        }
    }
    return owned;
}

} // namespace

void SetThreadFocus(HWND hwnd) {
    t_focus = hwnd;
}

HWND ThreadFocus() {
    return t_focus;
}

} // namespace tvx::detail

using tvx::detail::Window;
using tvx::detail::WindowPtr;
using tvx::detail::WindowTable;

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    if (className == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto cls = tvx::detail::WindowClassTable::Find(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    const WindowPtr parentWindow = parent != nullptr ? WindowTable::Require(parent) : nullptr;
    if (parent != nullptr && parentWindow == nullptr) {
        return nullptr;
    }
    if ((style & WS_CHILD) != 0 && parentWindow == nullptr) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    auto window = std::make_shared<Window>();
    window->className = cls->name;
    window->wndProc = cls->wndProc;
    window->instance = instance;
    window->thread = std::this_thread::get_id();
    tvx::detail::MessageQueue::ForThisThread(); // a thread that owns a window has a queue other threads can
                                                // post to
    window->parent = parent;
    // For a child the menu argument carries the control id: 1001 cast to HMENU gives id 1001.
    window->id = (style & WS_CHILD) != 0 ? static_cast<int>(reinterpret_cast<std::intptr_t>(menu)) : 0;
    window->style = style;
    window->exStyle = exStyle;
    window->text = title != nullptr ? std::u16string(title) : std::u16string();
    // CW_USEDEFAULT is replaced before the addition, so x = 10 with a default width gives left 10
    // and right 10.
    const LONG left = x == CW_USEDEFAULT ? 0 : x;
    const LONG top = y == CW_USEDEFAULT ? 0 : y;
    const LONG w = width == CW_USEDEFAULT ? 0 : width;
    const LONG h = height == CW_USEDEFAULT ? 0 : height;
    window->rect = RECT{left, top, left + w, top + h};
    const HWND hwnd = WindowTable::Add(window);
    // Linked before WM_CREATE, so the handler already finds the window under its parent. An owned
    // popup is not listed; ownedPopups finds it by its parent field.
    if ((style & WS_CHILD) != 0) {
        parentWindow->children.push_back(hwnd);
    }
    CREATESTRUCTW create{param, instance,  menu,   parent, h, w, top, left, static_cast<LONG>(style),
                         title, className, exStyle};
    // An answer of -1 cancels the creation. The error is set after DestroyWindow because the
    // messages sent there could replace it.
    if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    const WindowPtr window = WindowTable::Require(hwnd);
    if (window == nullptr || window->destroyed) {
        return FALSE;
    }
    // Set before any message goes out, so a handler that calls DestroyWindow on the same window
    // gets FALSE instead of starting over.
    window->destroyed = true;
    for (const HWND owned : tvx::detail::ownedPopups(hwnd)) {
        DestroyWindow(owned);
    }
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    // A copy, because each child's DestroyWindow erases its handle from window->children, which
    // would invalidate the loop.
    const std::vector<HWND> children = window->children;
    for (const HWND child : children) {
        DestroyWindow(child);
    }
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    if (tvx::detail::ThreadFocus() == hwnd) {
        tvx::detail::SetThreadFocus(nullptr);
    }
    if (const WindowPtr parent = WindowTable::Find(window->parent); parent != nullptr) {
        std::erase(parent->children, hwnd);
    }
    if (const auto queue = tvx::detail::MessageQueue::ForThread(window->thread); queue != nullptr) {
        queue->ForgetWindow(hwnd);
    }
    // Comes last: the handlers called above can still look the handle up during WM_DESTROY and
    // WM_NCDESTROY.
    WindowTable::Remove(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return hwnd != nullptr && WindowTable::Find(hwnd) != nullptr ? TRUE : FALSE;
}

// Climbs from hwnd: for a button in a panel in a dialog, both panel and dialog count as parents.
// The climb ends at the first window without WS_CHILD, so an owner does not count.
BOOL IsChild(HWND parent, HWND hwnd) {
    for (WindowPtr w = WindowTable::Find(hwnd); w != nullptr && (w->style & WS_CHILD) != 0;
         w = WindowTable::Find(w->parent)) {
        if (w->parent == parent) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    const WindowPtr w = WindowTable::Find(hwnd);
    return w != nullptr && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// A child is visible only if its whole chain of parents is. The first window without WS_CHILD
// settles the answer, so a hidden owner does not matter.
BOOL IsWindowVisible(HWND hwnd) {
    for (WindowPtr w = WindowTable::Find(hwnd); w != nullptr; w = WindowTable::Find(w->parent)) {
        if ((w->style & WS_VISIBLE) == 0) {
            return FALSE;
        }
        if ((w->style & WS_CHILD) == 0) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    const WindowPtr w = WindowTable::Require(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    const BOOL wasDisabled = (w->style & WS_DISABLED) != 0 ? TRUE : FALSE;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        if (GetFocus() == hwnd) {
            tvx::detail::SetThreadFocus(nullptr);
        }
    }
    // Equality means the state flipped: it was disabled and is being enabled, or the reverse.
    // Repeating the current state sends no message.
    if (wasDisabled == (enable ? TRUE : FALSE)) {
        SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    }
    return wasDisabled;
}

BOOL ShowWindow(HWND hwnd, int command) {
    const WindowPtr w = WindowTable::Require(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    const BOOL wasVisible = (w->style & WS_VISIBLE) != 0 ? TRUE : FALSE;
    // Anything but SW_HIDE shows the window, so minimising a hidden one sends WM_SHOWWINDOW first
    // and then WM_SIZE.
    const BOOL show = command != SW_HIDE ? TRUE : FALSE;
    if (show != wasVisible) {
        w->style = show ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
        SendMessageW(hwnd, WM_SHOWWINDOW, static_cast<WPARAM>(show), 0);
    }
    const bool wasMinimised = (w->style & WS_MINIMIZE) != 0;
    if ((command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) && !wasMinimised) {
        w->style |= WS_MINIMIZE;
        SendMessageW(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
    } else if (command == SW_RESTORE && wasMinimised) {
        w->style &= ~WS_MINIMIZE;
        RECT client{};
        GetClientRect(hwnd, &client);
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
    return wasVisible;
}

BOOL IsIconic(HWND hwnd) {
    const WindowPtr w = WindowTable::Find(hwnd);
    return w != nullptr && (w->style & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    // A hidden window gets no WM_PAINT but still counts as success if it exists.
    if (!IsWindowVisible(hwnd)) {
        return IsWindow(hwnd);
    }
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

HWND GetParent(HWND hwnd) {
    const WindowPtr w = WindowTable::Require(hwnd);
    return w != nullptr ? w->parent : nullptr;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    const WindowPtr w = WindowTable::Require(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    if (relation == GW_CHILD) {
        return w->children.empty() ? nullptr : w->children.front();
    }
    if (relation == GW_OWNER) {
        return (w->style & WS_CHILD) == 0 ? w->parent : nullptr;
    }
    const WindowPtr parent = WindowTable::Find(w->parent);
    if (parent == nullptr || (w->style & WS_CHILD) == 0) {
        return nullptr;
    }
    // Siblings stand in creation order. With children A, B, C, GW_HWNDNEXT of B is C and
    // GW_HWNDPREV is A; going past either end gives null.
    const auto& siblings = parent->children;
    const auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    if (relation == GW_HWNDNEXT && it != siblings.end() && it + 1 != siblings.end()) {
        return *(it + 1);
    }
    if (relation == GW_HWNDPREV && it != siblings.end() && it != siblings.begin()) {
        return *(it - 1);
    }
    return nullptr;
}

HWND GetDlgItem(HWND dialog, int id) {
    const WindowPtr w = WindowTable::Require(dialog);
    if (w == nullptr) {
        return nullptr;
    }
    // Looks at direct children only; if two share an id, the one created first wins.
    for (const HWND child : w->children) {
        if (const WindowPtr c = WindowTable::Find(child); c != nullptr && c->id == id) {
            return child;
        }
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    const WindowPtr w = WindowTable::Require(hwnd);
    return w != nullptr ? w->id : 0;
}

HWND GetFocus() {
    return tvx::detail::ThreadFocus();
}

HWND SetFocus(HWND hwnd) {
    const HWND previous = tvx::detail::ThreadFocus();
    if (hwnd == previous) {
        return previous;
    }
    if (hwnd != nullptr && IsWindowEnabled(hwnd) == FALSE) {
        return nullptr;
    }
    // The old window may have been destroyed on another thread, which clears only that thread's
    // focus. During WM_KILLFOCUS GetFocus still returns the old window, during WM_SETFOCUS the new
    // one.
    if (previous != nullptr && IsWindow(previous)) {
        SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    tvx::detail::SetThreadFocus(hwnd);
    if (hwnd != nullptr) {
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}
