// Numbers in CAD text files, read as the C library's atoi, atof and scanf("%lf") read them but
// independent of the process locale: leading white space skipped, a sign allowed, the longest
// prefix that forms a number taken.
#pragma once

#include <cstddef>
#include <string_view>

namespace Geometry::Text {

// Decimal integer; 0 when there is none; values beyond the int range saturate.
int leadingInt(std::string_view text);

// Decimal floating-point number ("inf" and "nan" included); a magnitude beyond the double range
// gives an infinity, one below it a zero. Returns the characters taken, white space included, and
// 0 (value untouched) when text starts with no number.
std::size_t scanDouble(std::string_view text, double& value);

// scanDouble's value, or 0 when there is none.
double leadingDouble(std::string_view text);

} // namespace Geometry::Text
