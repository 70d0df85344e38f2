// Numbers of IGES parameters: decimal, with E or D (double precision) before the exponent; leading
// blanks skipped; 0 when the field starts with no number.
#pragma once

#include <string_view>

namespace Geometry::IGS::detail {

double parameterNumber(std::string_view field);
// parameterNumber cut to an int: towards zero, saturating, 0 for not-a-number.
int parameterInt(std::string_view field);
int toInt(double value);

} // namespace Geometry::IGS::detail
