/*
 * Converts text between UTF-16 and the supported code pages. Both functions check their arguments,
 * view the input through viewOf, convert it into a temporary string and let deliver copy it out or
 * report its length.
 */
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinNls.h"

#include <algorithm>
#include <string>

namespace {

bool knownCodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_WINDOWS_1252 || codePage == CP_UTF8;
}

template <class Char> std::basic_string_view<Char> viewOf(const Char* text, int length) {
    if (length < 0) {
        std::size_t n = 0;
        while (text[n] != 0) {
            ++n;
        }
        // For "ab" with length -1 the view has 3 units, so the returned count includes the
        // terminator. With an explicit length no terminator is added.
        return std::basic_string_view<Char>(text, n + 1); // the terminator is converted too
    }
    return std::basic_string_view<Char>(text, static_cast<std::size_t>(length));
}

// A capacity of 0 asks for the needed length and leaves the buffer alone. When the result does not
// fit, nothing is written and 0 is returned.
template <class Char> int deliver(const std::basic_string<Char>& converted, Char* buffer, int capacity) {
    if (capacity == 0) {
        return static_cast<int>(converted.size());
    }
    if (buffer == nullptr || converted.size() > static_cast<std::size_t>(capacity)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(converted.begin(), converted.end(), buffer);
    return static_cast<int>(converted.size());
}

} // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int length, LPWSTR buffer, int capacity) {
    if (!knownCodePage(codePage) || text == nullptr || length == 0 || capacity < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string_view in = viewOf(text, length);
    const std::u16string converted = codePage == CP_UTF8 ? tvx::Utf8ToUtf16(in) : tvx::Cp1252ToUtf16(in);
    return deliver(converted, buffer, capacity);
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR text, int length, LPSTR buffer, int capacity,
                        LPCSTR defaultChar, BOOL* usedDefault) {
    if (!knownCodePage(codePage) || text == nullptr || length == 0 || capacity < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string_view in = viewOf(text, length);
    std::string converted;
    // For UTF-8, defaultChar and usedDefault are not touched.
    if (codePage == CP_UTF8) {
        converted = tvx::Utf16ToUtf8(in);
    } else {
        converted = tvx::Utf16ToCp1252(in);
        const char replacement = defaultChar != nullptr ? *defaultChar : '?';
        bool replaced = false;
        // Relies on one output byte per input unit, so both strings share an index. A '?' that was
        // not one in the input marks a character without a counterpart and becomes the
        // replacement; a genuine '?' stays.
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (converted[i] == '?' && in[i] != u'?') {
                converted[i] = replacement;
                replaced = true;
            }
        }
        if (usedDefault != nullptr) {
            *usedDefault = replaced ? TRUE : FALSE;
        }
    }
    return deliver(converted, buffer, capacity);
}
