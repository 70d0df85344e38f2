// LWPOLYLINE: vertices (10, 20) of the object coordinate system at elevation 0 become lines; bit 1
// of the flags (70) closes the polyline. Bulges are not read: arc segments become straight lines.
#pragma once

#include "geometry/dxf/detail/EntityContext.h"

namespace Geometry::DXF::detail {

// Reads the entity's groups, adds its lines (group "LWPOLYLINE_%05u", numbered from 1 in each
// file) and returns the code-0 group after it.
Group readLightPolyline(const EntityContext& context);

} // namespace Geometry::DXF::detail
