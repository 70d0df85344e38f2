/*
 * Keeps the registry in one INI file, where a key is a section named by its full path and a value
 * is an entry of the form "type:hex". The registry calls run under g_mutex; those that need the
 * store load the whole file afresh, and a change is written back before the call returns. Only the
 * open handles live in memory, each mapped to its key's path.
 */
#include "platform/win32/IniFile.h"
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinReg.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

namespace tvx {

// The first variable that is set and not empty decides. The environment is read at each load and
// save, so a changed variable takes effect with the next call.
std::string RegistryFilePath() {
    if (const char* file = std::getenv("TVX_REGISTRY_FILE"); file != nullptr && *file != '\0') {
        return file;
    }
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0') {
        return std::string(config) + "/tvx/registry.ini";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config/tvx/registry.ini";
}

} // namespace tvx

namespace {

std::mutex g_mutex;
std::map<HKEY, std::string> g_openKeys;
// Grows by 4 with each open and is not wound back, so a closed handle's value is not given out
// again.
std::uintptr_t g_nextKey = 0x60010;

// The path behind a predefined root or an open handle; nothing for other values, which callers
// report as an invalid handle. Reads g_openKeys, so the caller must hold g_mutex.
std::optional<std::string> rootName(HKEY key) {
    if (key == HKEY_CLASSES_ROOT) {
        return "HKEY_CLASSES_ROOT";
    }
    if (key == HKEY_CURRENT_USER) {
        return "HKEY_CURRENT_USER";
    }
    if (key == HKEY_LOCAL_MACHINE) {
        return "HKEY_LOCAL_MACHINE";
    }
    const auto it = g_openKeys.find(key);
    return it != g_openKeys.end() ? std::optional(it->second) : std::nullopt;
}

tvx::IniFile loadStore() {
    std::ifstream in(tvx::RegistryFilePath(), std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened leaves the text empty, so a first run needs no file.
    text << in.rdbuf();
    return tvx::IniFile(tvx::ReadIniText(text.str()));
}

LONG saveStore(const tvx::IniFile& store) {
    const std::filesystem::path path(tvx::RegistryFilePath());
    std::error_code ignored;
    // The error can be ignored because a missing directory makes the open below fail.
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string text = store.Text();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return out ? ERROR_SUCCESS : static_cast<LONG>(ERROR_WRITE_FAULT);
}

// Joins a key's path and a subkey: "Software\App\" under HKEY_CURRENT_USER becomes
// "HKEY_CURRENT_USER\Software\App". A null or empty subkey means the base key itself.
std::string subPath(const std::string& base, LPCWSTR subKey) {
    std::string sub = subKey != nullptr ? tvx::Utf16ToUtf8(subKey) : std::string();
    while (!sub.empty() && sub.back() == '\\') {
        sub.pop_back();
    }
    return sub.empty() ? base : base + "\\" + sub;
}

// A key's default value has no name and is stored under "@".
std::string valueName(LPCWSTR name) {
    return name == nullptr || *name == 0 ? "@" : tvx::Utf16ToUtf8(name);
}

HKEY openHandle(const std::string& path) {
    const HKEY key = reinterpret_cast<HKEY>(g_nextKey);
    g_nextKey += 4;
    g_openKeys[key] = path;
    return key;
}

constexpr char kHex[] = "0123456789abcdef";

// Takes lower-case digits only, the form kHex writes.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// "type:hex" back to its type and bytes; nothing for a malformed line.
std::optional<std::pair<DWORD, std::string>> decode(const std::string& stored) {
    const std::size_t colon = stored.find(':');
    // A DWORD has at most 10 decimal digits, and each byte takes two hex digits. "4:2a000000"
    // passes with colon at 1 and 8 digits after it, giving type 4 and the bytes 2a 00 00 00.
    if (colon == std::string::npos || colon == 0 || colon > 10 || (stored.size() - colon - 1) % 2 != 0) {
        return std::nullopt;
    }
    DWORD type = 0;
    for (std::size_t i = 0; i < colon; ++i) {
        if (stored[i] < '0' || stored[i] > '9') {
            return std::nullopt;
        }
        type = type * 10 + static_cast<DWORD>(stored[i] - '0');
    }
    std::string bytes;
    for (std::size_t i = colon + 1; i + 1 < stored.size(); i += 2) {
        const int hi = hexDigit(stored[i]);
        const int lo = hexDigit(stored[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(hi * 16 + lo);
    }
    return std::pair(type, bytes);
}

} // namespace

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, DWORD, SECURITY_ATTRIBUTES*,
                     HKEY* result, DWORD* disposition) {
    std::lock_guard lock(g_mutex);
    const std::optional<std::string> base = rootName(key);
    if (!base || result == nullptr) {
        // A bad handle is reported ahead of a missing result pointer.
        return base ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
    }
    const std::string path = subPath(*base, subKey);
    tvx::IniFile store = loadStore();
    const bool existed = store.HasSection(path);
    // Only a new key is saved; if that fails, no handle is made and the result stays untouched.
    if (!existed) {
        store.AddSection(path);
        if (const LONG saved = saveStore(store); saved != ERROR_SUCCESS) {
            return saved;
        }
    }
    if (disposition != nullptr) {
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    }
    *result = openHandle(path);
    return ERROR_SUCCESS;
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, DWORD, HKEY* result) {
    std::lock_guard lock(g_mutex);
    const std::optional<std::string> base = rootName(key);
    if (!base || result == nullptr) {
        return base ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
    }
    const std::string path = subPath(*base, subKey);
    // Opening a key without a subkey skips the lookup, as a root is valid even when the file has
    // no section for it.
    if (path != *base && !loadStore().HasSection(path)) {
        return ERROR_FILE_NOT_FOUND;
    }
    *result = openHandle(path);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    std::lock_guard lock(g_mutex);
    // The roots are not in the map, so closing one succeeds and changes nothing. Closing an opened
    // handle twice fails the second time.
    return g_openKeys.erase(key) != 0 || rootName(key) ? ERROR_SUCCESS
                                                       : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    std::lock_guard lock(g_mutex);
    const std::optional<std::string> path = rootName(key);
    if (!path) {
        return ERROR_INVALID_HANDLE;
    }
    const std::optional<std::string> stored = loadStore().Get(*path, valueName(name));
    // A stored value that does not decode is treated like a missing one.
    const auto value = stored ? decode(*stored) : std::nullopt;
    if (!value) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (type != nullptr) {
        *type = value->first;
    }
    const auto needed = static_cast<DWORD>(value->second.size());
    // Null data asks for the type and size alone.
    if (data == nullptr) {
        if (size != nullptr) {
            *size = needed;
        }
        return ERROR_SUCCESS;
    }
    if (size == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    // Nothing is copied into a short buffer, but the caller learns the size to retry with.
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    std::copy(value->second.begin(), value->second.end(), data);
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    std::lock_guard lock(g_mutex);
    const std::optional<std::string> path = rootName(key);
    if (!path) {
        return ERROR_INVALID_HANDLE;
    }
    // Null data with size 0 is valid and stores an empty value: type 1 gives "1:", which decode
    // accepts.
    if (data == nullptr && size != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    std::string encoded = std::to_string(type) + ":";
    for (DWORD i = 0; i < size; ++i) {
        encoded += kHex[data[i] >> 4];
        encoded += kHex[data[i] & 0xF];
    }
    tvx::IniFile store = loadStore();
    store.Set(*path, valueName(name), encoded);
    return saveStore(store);
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
    std::lock_guard lock(g_mutex);
    const std::optional<std::string> path = rootName(key);
    if (!path) {
        return ERROR_INVALID_HANDLE;
    }
    tvx::IniFile store = loadStore();
    // Checked first, so that a missing value is an error and the file is not rewritten.
    if (!store.Get(*path, valueName(name))) {
        return ERROR_FILE_NOT_FOUND;
    }
    store.DeleteKey(*path, valueName(name));
    return saveStore(store);
}
