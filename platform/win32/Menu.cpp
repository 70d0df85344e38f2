/*
 * Keeps menus as lists of items in one process-wide store, under handles that are running numbers
 * and not addresses. CreateMenu and the first GetSystemMenu call for a window make a handle; the
 * other functions look it up and tell an unknown one by their return value. The store's mutex is
 * held for the whole of each lookup or change, as a pointer or iterator into the lists would not
 * survive a concurrent one.
 */
#include "platform/win32/LastError.h"
#include "platform/win32/WinMenu.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::u16string text;
};

struct MenuStore {
    std::mutex mutex;
    std::map<HMENU, std::vector<MenuItem>> menus;
    std::map<HWND, HMENU> systemMenus;
    // Only ever counts up, so a destroyed menu's handle is not given to a later menu.
    std::uintptr_t next = 0x40010;
};

MenuStore& store() {
    static MenuStore instance;
    return instance;
}

// The caller holds the mutex. It is not recursive, so GetSystemMenu uses this function and not
// CreateMenu.
HMENU createLocked(MenuStore& s) {
    const HMENU menu = reinterpret_cast<HMENU>(s.next);
    s.next += 4;
    // The lookup inserts an empty list, which is what makes the handle known: its count is now 0
    // and not -1.
    s.menus[menu];
    return menu;
}

// The standard items of a system menu.
std::vector<MenuItem> standardSystemItems() {
    return {{MF_STRING, SC_MOVE, u"&Move"},
            {MF_STRING, SC_MINIMIZE, u"Mi&nimize"},
            {MF_SEPARATOR, 0, u""},
            {MF_STRING, SC_CLOSE, u"&Close\tAlt+F4"}};
}

} // namespace

HMENU CreateMenu() {
    MenuStore& s = store();
    std::lock_guard lock(s.mutex);
    return createLocked(s);
}

BOOL DestroyMenu(HMENU menu) {
    MenuStore& s = store();
    std::lock_guard lock(s.mutex);
    if (s.menus.erase(menu) == 0) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    if (!IsWindow(hwnd) || (GetWindowLongW(hwnd, GWL_STYLE) & WS_SYSMENU) == 0) {
        return nullptr;
    }
    MenuStore& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.systemMenus.find(hwnd);
    // The handle is kept for each window, so items a caller appends are still there at the next
    // call.
    if (it == s.systemMenus.end()) {
        it = s.systemMenus.emplace(hwnd, createLocked(s)).first;
        s.menus[it->second] = standardSystemItems();
    }
    // Reverting drops appended items but keeps the handle, and answers null even though it
    // succeeded.
    if (revert) {
        s.menus[it->second] = standardSystemItems();
        return nullptr;
    }
    return it->second;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
    MenuStore& s = store();
    std::lock_guard lock(s.mutex);
    const auto it = s.menus.find(menu);
    if (it == s.menus.end()) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // A separator drops its text, and a null text is stored as an empty one.
    it->second.push_back(MenuItem{flags, id, (flags & MF_SEPARATOR) == 0 && text != nullptr ? text : u""});
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    MenuStore& s = store();
    std::lock_guard lock(s.mutex);
    const auto it = s.menus.find(menu);
    return it != s.menus.end() ? static_cast<int>(it->second.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    MenuStore& s = store();
    std::lock_guard lock(s.mutex);
    const auto it = s.menus.find(menu);
    if (it == s.menus.end() || position < 0 || static_cast<std::size_t>(position) >= it->second.size()) {
        return static_cast<UINT>(-1);
    }
    return static_cast<UINT>(it->second[static_cast<std::size_t>(position)].id);
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int capacity, UINT flags) {
    MenuStore& s = store();
    std::lock_guard lock(s.mutex);
    const auto it = s.menus.find(menu);
    if (it == s.menus.end()) {
        return 0;
    }
    const std::vector<MenuItem>& items = it->second;
    const MenuItem* found = nullptr;
    if ((flags & MF_BYPOSITION) != 0) {
        found = item < items.size() ? &items[item] : nullptr;
    } else {
        // Here the item is an id and the first match wins; id 0 finds the separator of a standard
        // system menu.
        const auto match =
            std::find_if(items.begin(), items.end(), [&](const MenuItem& m) { return m.id == item; });
        found = match != items.end() ? &*match : nullptr;
    }
    if (found == nullptr) {
        return 0;
    }
    // Without a buffer the answer is the full length, not counting the terminator.
    if (buffer == nullptr || capacity <= 0) {
        return static_cast<int>(found->text.size());
    }
    // One place is kept for the terminator: with a capacity of 4, "&Move" is cut to "&Mo" and the
    // answer is 3.
    const std::size_t n = std::min(found->text.size(), static_cast<std::size_t>(capacity - 1));
    std::copy_n(found->text.begin(), n, buffer);
    buffer[n] = u'\0';
    return static_cast<int>(n);
}
