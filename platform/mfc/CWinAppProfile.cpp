// The application profile of CWinApp, in the registry or in an INI file.
#include "platform/mfc/Afx.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinReg.h"

namespace {

// A null text becomes an empty one, so a caller for which null has its own meaning must test the
// pointer itself.
std::u16string wide(LPCTSTR text) {
    return tvx::Utf8ToUtf16(text != nullptr ? text : "");
}

} // namespace

void CWinApp::SetRegistryKey(LPCTSTR key) {
    // m_pszRegistryKey points into m_registryKey, so the two must change together. After this call
    // it is not null, even for a null key, and the profile functions use the registry from then
    // on.
    m_registryKey = key != nullptr ? key : "";
    m_pszRegistryKey = m_registryKey.c_str();
}

HKEY CWinApp::sectionKey(LPCTSTR section, bool create) const {
    // With key "K", application name "App" and section "S" the path is Software\K\App\S.
    const std::u16string path =
        u"Software\\" + wide(m_pszRegistryKey) + u"\\" + wide(AfxGetAppName()) + u"\\" + wide(section);
    HKEY key = nullptr;
    // Reading opens the key without creating it, so asking for a missing section leaves no empty
    // key behind. The caller must close the key it gets.
    const LONG result = create ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr)
                               : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    return result == ERROR_SUCCESS ? key : nullptr;
}

std::u16string CWinApp::profileFile() const {
    return wide(AfxGetAppName()) + u".ini";
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) {
    if (m_pszRegistryKey == nullptr) {
        return GetPrivateProfileIntW(wide(section).c_str(), wide(entry).c_str(), defaultValue,
                                     profileFile().c_str());
    }
    const HKEY key = sectionKey(section, false);
    DWORD value = 0;
    DWORD type = 0;
    // Goes in as the room in value and comes back as the size of the stored data.
    DWORD size = sizeof value;
    // The null test comes first, so no query is made without a key. A missing entry, another type
    // or another size all lead to the default.
    const bool found = key != nullptr &&
                       RegQueryValueExW(key, wide(entry).c_str(), nullptr, &type,
                                        reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
                       type == REG_DWORD && size == sizeof value;
    if (key != nullptr) {
        RegCloseKey(key);
    }
    return found ? value : static_cast<UINT>(defaultValue);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
    if (m_pszRegistryKey == nullptr) {
        return WritePrivateProfileStringW(wide(section).c_str(), wide(entry).c_str(),
                                          wide(std::to_string(value).c_str()).c_str(), profileFile().c_str());
    }
    const HKEY key = sectionKey(section, true);
    if (key == nullptr) {
        return FALSE;
    }
    // A negative number keeps its bits: -1 is stored as 0xFFFFFFFF, and GetProfileInt returns that
    // as a UINT, which converts back to -1 as an int.
    const auto stored = static_cast<DWORD>(value);
    const LONG result = RegSetValueExW(key, wide(entry).c_str(), 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&stored), sizeof stored);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? TRUE : FALSE;
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) {
    if (m_pszRegistryKey == nullptr) {
        WCHAR buffer[4096];
        // n leaves out the closing NUL, so a value from the INI file can have at most 4095 UTF-16
        // units here.
        const DWORD n =
            GetPrivateProfileStringW(wide(section).c_str(), wide(entry).c_str(), wide(defaultValue).c_str(),
                                     buffer, 4096, profileFile().c_str());
        return CString(tvx::Utf16ToUtf8(std::u16string_view(buffer, n)));
    }
    const HKEY key = sectionKey(section, false);
    std::u16string value;
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer and only learns the type and the size in bytes; the second
    // one below fetches the text.
    bool found =
        key != nullptr &&
        RegQueryValueExW(key, wide(entry).c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ;
    if (found) {
        value.resize(size / sizeof(WCHAR));
        found = RegQueryValueExW(key, wide(entry).c_str(), nullptr, &type,
                                 reinterpret_cast<BYTE*>(value.data()), &size) == ERROR_SUCCESS;
        value.resize(size / sizeof(WCHAR));
        // The stored size normally includes the closing NUL: "abc" takes 8 bytes, giving 4 units,
        // of which 3 remain. Text stored without a NUL comes through unchanged.
        while (!value.empty() && value.back() == u'\0') {
            value.pop_back();
        }
    }
    if (key != nullptr) {
        RegCloseKey(key);
    }
    return found ? CString(tvx::Utf16ToUtf8(value)) : CString(defaultValue);
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
    if (m_pszRegistryKey == nullptr) {
        const std::u16string v = wide(value);
        // Null is passed on and not turned into empty text, because WritePrivateProfileStringW
        // deletes the entry for a null value and the whole section for a null entry.
        return WritePrivateProfileStringW(wide(section).c_str(),
                                          entry != nullptr ? wide(entry).c_str() : nullptr,
                                          value != nullptr ? v.c_str() : nullptr, profileFile().c_str());
    }
    const HKEY key = sectionKey(section, true);
    if (key == nullptr) {
        return FALSE;
    }
    const std::u16string text = wide(value);
    // A null value deletes the entry, as in the INI file. Otherwise the size is in bytes and
    // includes the NUL, so "abc" gives (3 + 1) * 2 = 8.
    const LONG result =
        value != nullptr
            ? RegSetValueExW(key, wide(entry).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)))
            : RegDeleteValueW(key, wide(entry).c_str());
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? TRUE : FALSE;
}
