// printf-style formatting with the platform's forms, done here rather than by the C library: "%I64d"
// and "%I64u" (64-bit), "%I32d", "%S" and "%ls" (a UTF-16 string, written as UTF-8), "%C" and "%lc"
// (a UTF-16 character), "%s" (UTF-8 text), besides the standard flags, widths, precisions ('*'
// included) and the conversions d i u o x X c s f F e E g G a A p %. Narrow text is UTF-8.
#pragma once

#include <cstdarg>
#include <string>

namespace tvx {

std::string FormatPrintfV(const char* format, va_list args);
std::string FormatPrintf(const char* format, ...);

} // namespace tvx
