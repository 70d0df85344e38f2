// One entry of a DXF LAYER table: its name (group 2, 8-bit text as in the file) and colour index
// (group 62).
#pragma once

#include <string_view>

namespace Geometry::DXF::detail {

struct CLayer {
    std::string_view name; // empty until the entry's group 2; a view into the file text
    int colour = -1;       // -1 until the entry's group 62
};

} // namespace Geometry::DXF::detail
