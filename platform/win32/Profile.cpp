/*
 * Reads and writes INI files through the Windows profile calls, with the file parsed afresh on
 * each call and no state kept between calls. The wide functions do the work: they map the path,
 * load the text into an IniFile, then look up or change an entry. Text is UTF-8 inside the IniFile
 * and UTF-16 at the wide interface. The narrow functions convert from and to code page 1252 around
 * the wide ones.
 */
#include "platform/win32/DrivePath.h"
#include "platform/win32/IniFile.h"
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinBase.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

std::string u8(LPCWSTR text) {
    return text != nullptr ? tvx::Utf16ToUtf8(text) : std::string();
}

std::optional<std::string> readFile(const std::string& local) {
    std::ifstream in(local, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return tvx::ReadIniText(bytes.str());
}

// A file that cannot be opened gives the same empty IniFile as an empty one, so lookups end in the
// caller's default.
tvx::IniFile load(LPCWSTR file) {
    const std::optional<std::string> text = readFile(tvx::MapToLocalPath(u8(file)));
    return tvx::IniFile(text.value_or(std::string()));
}

// Capacity must be at least 1, as capacity - 1 would wrap at 0; GetPrivateProfileStringW rejects 0
// first. "hello" with capacity 4 stores "hel" and a NUL and returns 3.
DWORD copyValue(const std::u16string& value, LPWSTR buffer, DWORD capacity) {
    const std::size_t n = std::min<std::size_t>(value.size(), capacity - 1);
    std::copy_n(value.begin(), n, buffer);
    buffer[n] = u'\0';
    return static_cast<DWORD>(n);
}

// Each name ends in a NUL and one more NUL closes the list; the count leaves out that last one.
// "a" and "bc" need 6 characters and return 5. With capacity 5 the list is cut to 'a', NUL, 'b',
// two NULs follow and the result is 3, so a result of capacity - 2 tells of a cut.
DWORD copyList(const std::vector<std::string>& names, LPWSTR buffer, DWORD capacity) {
    std::u16string list;
    for (const std::string& name : names) {
        list += tvx::Utf8ToUtf16(name);
        list += u'\0';
    }
    if (list.size() + 1 <= capacity) {
        std::copy(list.begin(), list.end(), buffer);
        buffer[list.size()] = u'\0';
        return static_cast<DWORD>(list.size());
    }
    if (capacity < 2) {
        buffer[0] = u'\0';
        return 0;
    }
    std::copy_n(list.begin(), capacity - 2, buffer);
    buffer[capacity - 2] = u'\0';
    buffer[capacity - 1] = u'\0';
    return capacity - 2;
}

// Applied to the caller's default only; a value found in the file is copied as IniFile returns it.
std::u16string withoutTrailingBlanks(LPCWSTR text) {
    std::u16string value = text != nullptr ? std::u16string(text) : std::u16string();
    while (!value.empty() && (value.back() == u' ' || value.back() == u'\t')) {
        value.pop_back();
    }
    return value;
}

std::u16string wide(LPCSTR text) {
    return tvx::Cp1252ToUtf16(text != nullptr ? text : "");
}

} // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                               DWORD capacity, LPCWSTR file) {
    if (buffer == nullptr || capacity == 0) {
        return 0;
    }
    const tvx::IniFile ini = load(file);
    // A null section asks for the section names whatever the key is; a null key asks for the keys
    // of one section.
    if (section == nullptr) {
        return copyList(ini.SectionNames(), buffer, capacity);
    }
    if (key == nullptr) {
        return copyList(ini.Keys(u8(section)), buffer, capacity);
    }
    const std::optional<std::string> value = ini.Get(u8(section), u8(key));
    return copyValue(value ? tvx::Utf8ToUtf16(*value) : withoutTrailingBlanks(defaultValue), buffer,
                     capacity);
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD capacity, LPCWSTR file) {
    return GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer, capacity, file);
}

// Leading blanks, an optional sign and decimal digits; no digits give 0.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file) {
    const std::optional<std::string> value = load(file).Get(u8(section), u8(key));
    if (!value) {
        return static_cast<UINT>(defaultValue);
    }
    std::size_t i = 0;
    const bool negative = i < value->size() && (*value)[i] == '-';
    if (i < value->size() && ((*value)[i] == '-' || (*value)[i] == '+')) {
        ++i;
    }
    UINT result = 0;
    // Stops at the first character that is no digit, so "12abc" gives 12. Larger numbers wrap
    // modulo 2 to the 32nd.
    for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i) {
        result = result * 10 + static_cast<UINT>((*value)[i] - '0');
    }
    // Negation in unsigned arithmetic: "-5" gives 4294967291, which is -5 again when the caller
    // converts it to INT.
    return negative ? 0u - result : result;
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
    if (section == nullptr || file == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string local = tvx::MapToLocalPath(u8(file));
    // The file is read before the stream below truncates it, since the whole text is written back.
    // A file that does not exist starts out empty and is created.
    tvx::IniFile ini(readFile(local).value_or(std::string()));
    if (key == nullptr) {
        ini.DeleteSection(u8(section));
    } else if (value == nullptr) {
        ini.DeleteKey(u8(section), u8(key));
    } else {
        ini.Set(u8(section), u8(key), u8(value));
    }
    std::ofstream out(local, std::ios::binary | std::ios::trunc);
    if (!out) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : tvx::ErrorFromErrno(errno));
        return FALSE;
    }
    const std::string text = ini.Text();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered text, so a failed write may show in the stream's state only
    // after this.
    out.close();
    if (!out) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD capacity,
                               LPCSTR file) {
    if (buffer == nullptr || capacity == 0) {
        return 0;
    }
    std::u16string wideBuffer(capacity, u'\0');
    const std::u16string s = wide(section), k = wide(key), d = wide(defaultValue), f = wide(file);
    const DWORD n = GetPrivateProfileStringW(
        section != nullptr ? s.c_str() : nullptr, key != nullptr ? k.c_str() : nullptr,
        defaultValue != nullptr ? d.c_str() : nullptr, wideBuffer.data(), capacity, f.c_str());
    // Lists hold NULs, so the conversion goes over the counted characters and the terminator(s).
    const std::size_t terminators = section == nullptr || key == nullptr ? 2 : 1;
    const std::string narrow = tvx::Utf16ToCp1252(
        std::u16string_view(wideBuffer.data(), std::min<std::size_t>(n + terminators, capacity)));
    std::copy(narrow.begin(), narrow.end(), buffer);
    return n;
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file) {
    return GetPrivateProfileIntW(wide(section).c_str(), wide(key).c_str(), defaultValue, wide(file).c_str());
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    // Null pointers are passed on as null, not as empty text: a null key deletes the section and a
    // null value deletes the key.
    const std::u16string s = wide(section), k = wide(key), v = wide(value), f = wide(file);
    return WritePrivateProfileStringW(
        section != nullptr ? s.c_str() : nullptr, key != nullptr ? k.c_str() : nullptr,
        value != nullptr ? v.c_str() : nullptr, file != nullptr ? f.c_str() : nullptr);
}
