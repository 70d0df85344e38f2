/*
 * Turns profile text into doubles and back without the locale taking part. Reads come from the
 * platform as UTF-16, are narrowed to UTF-8 and parsed by from_chars; writes are widened again
 * just before the platform call. Nothing is cached between calls, so each read or write goes to
 * the platform's profile functions.
 */
#include "projector/calibration/ProfileValues.h"

#include "platform/win32/PrintfFormat.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinBase.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Quorix::Device::Projector::Calibration {
namespace {

constexpr DWORD kSectionListCapacity = 51200;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::size_t ParseLeadingNumber(std::string_view text, double& value) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes no '+' and no sign before "inf" or "nan", so the sign is applied here.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // Without this check "+-5" would pass as -5, because from_chars itself accepts a minus
        // sign.
        return 0;
    }
    double magnitude = 0.0;
    const char* first = text.data() + i;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), magnitude);
    if (error == std::errc::invalid_argument || end == first) {
        // value is left untouched on both failure returns, which lets callers preset a default.
        return 0;
    }
    if (error == std::errc::result_out_of_range) {
        magnitude = std::numeric_limits<double>::infinity();
    }
    value = negative ? -magnitude : magnitude;
    // The count includes the blanks and the sign: " -2.5 7" gives 5, so a scanner can go on right
    // behind the number.
    return static_cast<std::size_t>(end - text.data());
}

double NumberFromText(std::u16string_view text) {
    const std::string narrow = tvx::Utf16ToUtf8(text);
    // Stays 0 when the text holds no number; text behind a number is ignored, so "12.5mm" gives
    // 12.5.
    double value = 0.0;
    ParseLeadingNumber(narrow, value);
    return value;
}

std::u16string ReadProfileText(const WCHAR* file, const WCHAR* section, const WCHAR* key,
                               const WCHAR* defaultText, DWORD capacity) {
    std::u16string buffer(capacity, u'\0');
    const DWORD n = GetPrivateProfileStringW(section, key, defaultText, buffer.data(), capacity, file);
    // n leaves out the terminator, so a capacity of 32 yields at most 31 characters.
    buffer.resize(n);
    return buffer;
}

double ReadProfileNumber(const WCHAR* file, const WCHAR* section, const WCHAR* key, const WCHAR* defaultText,
                         DWORD capacity, double fallback) {
    const double value = NumberFromText(ReadProfileText(file, section, key, defaultText, capacity));
    return std::isfinite(value) ? value : fallback;
}

std::vector<std::u16string> ReadSectionNames(const WCHAR* file) {
    // The platform cuts a list that does not fit and then reports capacity - 2 characters.
    std::u16string buffer;
    DWORD n = 0;
    for (DWORD capacity = kSectionListCapacity;; capacity *= 2) {
        buffer.assign(capacity, u'\0');
        n = GetPrivateProfileSectionNamesW(buffer.data(), capacity, file);
        // A cut list has n + 2 == capacity and is read again with twice the room, 102400 after
        // 51200. A list that exactly fills capacity - 2 is also read again. A result of 0 ends the
        // loop at once and gives no names.
        if (n + 2 < capacity) {
            break;
        }
    }
    std::vector<std::u16string> names;
    for (std::size_t start = 0; start < n;) {
        // Each name ends with a null character, and the zero-filled buffer is longer than n, so
        // find succeeds for the last name too. "A", null, "BC", null gives names at 0 and 2.
        const std::size_t end = buffer.find(u'\0', start);
        names.emplace_back(buffer, start, end - start);
        start = end + 1;
    }
    return names;
}

bool HoldsLineBreak(const WCHAR* name) {
    for (; *name != u'\0'; ++name) {
        if (*name == u'\r' || *name == u'\n') {
            return true;
        }
    }
    return false;
}

std::string FormatNumber(const char* format, double value) {
    // Adding 0.0 turns -0.0 into +0.0 and leaves other numbers as they are.
    return tvx::FormatPrintf(format, value + 0.0);
}

BOOL WriteProfileText(const WCHAR* file, const WCHAR* section, const char* key, const std::string& value) {
    const std::u16string wideKey = tvx::Utf8ToUtf16(key);
    const std::u16string wideValue = tvx::Utf8ToUtf16(value);
    return WritePrivateProfileStringW(section, wideKey.c_str(), wideValue.c_str(), file);
}

} // namespace Quorix::Device::Projector::Calibration
