/*
 * Pads the number to at least five digits, so SPLINE with 7 gives SPLINE_00007; larger numbers
 * keep all their digits.
 */
#include "geometry/dxf/detail/NumberedName.h"

#include "platform/win32/TextConversion.h"

#include <cstdio>

namespace Geometry::DXF::detail {

std::u16string numberedName(std::string_view prefix, unsigned number) {
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "_%05u", number);
    return tvx::Cp1252ToUtf16(std::string(prefix) + std::string(digits, static_cast<std::size_t>(length)));
}

} // namespace Geometry::DXF::detail
