/*
 * Queries the value twice, first for its type and size and then for its data, converting names to
 * UTF-16 and the result back to UTF-8.
 */
#include "platform/rudave/RegistryString.h"

#include "platform/win32/TextConversion.h"
#include "platform/win32/WinError.h"
#include "platform/win32/WinReg.h"

#include <string>

bool GetRegistryString(const CString& key, const CString& valueName, CString& value) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, tvx::Utf8ToUtf16(key.str()).c_str(), 0, KEY_READ, &opened) !=
        ERROR_SUCCESS) {
        return false;
    }
    const std::u16string name = tvx::Utf8ToUtf16(valueName.str());
    DWORD type = 0;
    DWORD size = 0;
    bool found = RegQueryValueExW(opened, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
                 type == REG_SZ;
    std::u16string text;
    if (found) {
        // The size is in bytes: 12 bytes make 6 UTF-16 units.
        text.resize(size / sizeof(WCHAR));
        found = RegQueryValueExW(opened, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                                 &size) == ERROR_SUCCESS;
        // The second query reports the bytes it delivered. Stored text may include its terminator,
        // so trailing zeros are stripped.
        text.resize(size / sizeof(WCHAR));
        while (!text.empty() && text.back() == u'\0') {
            text.pop_back();
        }
    }
    RegCloseKey(opened);
    if (found) {
        value = CString(tvx::Utf16ToUtf8(text));
    }
    return found;
}
