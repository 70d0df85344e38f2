/*
 * Converts parameter text to numbers; the integer form goes through the double, so 1.5D3 reads as
 * 1500 in both.
 */
#include "geometry/iges/detail/IgesNumbers.h"

#include "geometry/text/NumberText.h"

#include <climits>
#include <cmath>
#include <string>

namespace Geometry::IGS::detail {

double parameterNumber(std::string_view field) {
    const std::size_t d = field.find_first_of("Dd");
    if (d == std::string_view::npos) {
        return Text::leadingDouble(field);
    }
    // The view cannot be changed, so the exponent letter is replaced in a copy.
    std::string text(field);
    text[d] = 'E';
    return Text::leadingDouble(text);
}

int parameterInt(std::string_view field) {
    return toInt(parameterNumber(field));
}

int toInt(double value) {
    // Tested first because not-a-number fails both comparisons below, and casting it, like any
    // value out of range, is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

} // namespace Geometry::IGS::detail
