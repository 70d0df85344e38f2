// The values of the library's INI files, read and written through the platform's profile functions:
// numbers as decimal text with "." whatever the locale, section lists read whole.
#pragma once

#include "platform/win32/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace Quorix::Device::Projector::Calibration {

// Reads a leading decimal number the way atof does (blanks, sign, digits, point, exponent; "inf" and
// "nan" too) without looking at the locale. Returns the characters taken, 0 when there is no number;
// a number beyond the double range comes back as an infinity.
std::size_t ParseLeadingNumber(std::string_view text, double& value);

// The value of key in section (default when missing), read into a buffer of capacity characters.
std::u16string ReadProfileText(const WCHAR* file, const WCHAR* section, const WCHAR* key,
                               const WCHAR* defaultText, DWORD capacity);
// The value as a number (0 without digits); fallback when the text gives no finite number.
double ReadProfileNumber(const WCHAR* file, const WCHAR* section, const WCHAR* key, const WCHAR* defaultText,
                         DWORD capacity, double fallback);
// The number a text gives; not finite when it is (or overflows to) an infinity or not a number.
double NumberFromText(std::u16string_view text);

// Every section name of the file, however long the list.
std::vector<std::u16string> ReadSectionNames(const WCHAR* file);

// A line break in a section name would split the file.
bool HoldsLineBreak(const WCHAR* name);

// printf of one number with negative zero written as zero.
std::string FormatNumber(const char* format, double value);
BOOL WriteProfileText(const WCHAR* file, const WCHAR* section, const char* key, const std::string& value);

} // namespace Quorix::Device::Projector::Calibration
