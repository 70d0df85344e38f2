/*
 * Holds the window classes that CreateWindowExW looks up by name, in one process-wide list behind
 * a mutex. The list starts with the built-in controls, and RegisterClassW and UnregisterClassW add
 * and remove further entries. Names are unique regardless of ASCII case, which lets a lookup stop
 * at its first match.
 */
#include "platform/win32/detail/WindowClass.h"

#include "platform/win32/LastError.h"

#include <mutex>
#include <vector>

namespace tvx::detail {
namespace {

struct ClassRegistry {
    std::mutex mutex;
    std::vector<WindowClassInfo> classes;

    ClassRegistry() {
        const WindowClassInfo builtIns[] = {
            {u"#32770", DialogWindowProc, nullptr, true},
            {u"Button", ButtonProc, nullptr, true},
            {u"Static", StaticProc, nullptr, true},
            {u"Edit", EditProc, nullptr, true},
            {u"msctls_progress32", ProgressProc, nullptr, true},
            {u"ListBox", ListBoxProc, nullptr, true},
            {u"ComboBox", ComboBoxProc, nullptr, true},
            {u"msctls_updown32", UpDownProc, nullptr, true},
            {u"msctls_trackbar32", TrackbarProc, nullptr, true},
            {u"SysListView32", ListViewProc, nullptr, true},
            {u"SysTreeView32", TreeViewProc, nullptr, true},
            {u"SysIPAddress32", IpAddressProc, nullptr, true},
        };
        classes.assign(std::begin(builtIns), std::end(builtIns));
    }
};

// Built on first use, so the built-in classes are present before any lookup or registration,
// whichever comes first.
ClassRegistry& registry() {
    static ClassRegistry instance;
    return instance;
}

// Folds A to Z only: "BUTTON" matches "Button", but accented letters must match exactly.
char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

} // namespace

bool NamesEqual(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

ATOM WindowClassTable::Register(WindowClassInfo info) {
    ClassRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const WindowClassInfo& c : r.classes) {
        if (NamesEqual(c.name, info.name)) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    r.classes.push_back(std::move(info));
    // The size already includes the new entry: with the twelve built-ins present, the first
    // registration returns 0xC00D. Zero is kept for failure.
    return static_cast<ATOM>(0xC000 + r.classes.size());
}

bool WindowClassTable::Unregister(std::u16string_view name) {
    ClassRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto it = r.classes.begin(); it != r.classes.end(); ++it) {
        // Built-in classes are passed over, so trying to remove "Button" ends in
        // ERROR_CLASS_DOES_NOT_EXIST.
        if (!it->builtIn && NamesEqual(it->name, name)) {
            r.classes.erase(it);
            return true;
        }
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return false;
}

// Returns a copy, because once the lock is released another thread may move or erase the entry.
std::optional<WindowClassInfo> WindowClassTable::Find(std::u16string_view name) {
    ClassRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const WindowClassInfo& c : r.classes) {
        if (NamesEqual(c.name, name)) {
            return c;
        }
    }
    return std::nullopt;
}

} // namespace tvx::detail

// Only the name, procedure and instance are passed on; other WNDCLASSW fields have no effect here.
ATOM RegisterClassW(const WNDCLASSW* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return tvx::detail::WindowClassTable::Register({wc->lpszClassName, wc->lpfnWndProc, wc->hInstance});
}

// The instance is ignored. A null name gives FALSE without touching the last error.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    return className != nullptr && tvx::detail::WindowClassTable::Unregister(className) ? TRUE : FALSE;
}
