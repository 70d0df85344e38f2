// Group names that number the polylines, faces and splines of a DXF file.
#pragma once

#include <string>
#include <string_view>

namespace Geometry::DXF::detail {

// "PREFIX_%05u" with number.
std::u16string numberedName(std::string_view prefix, unsigned number);

} // namespace Geometry::DXF::detail
