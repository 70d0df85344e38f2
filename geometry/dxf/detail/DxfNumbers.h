// Numbers of DXF values, read as the C library's atoi and atof read them but independent of the
// process locale: leading white space skipped, the longest prefix that forms a number taken, and
// 0 when there is none.
#pragma once

#include <string_view>

namespace Geometry::DXF::detail {

// Decimal integer with optional sign; values beyond the int range saturate.
int parseInt(std::string_view text);

// Decimal floating-point number with optional sign ("inf" and "nan" included); a magnitude beyond
// the double range gives an infinity, one below it a zero.
double parseDouble(std::string_view text);

} // namespace Geometry::DXF::detail
