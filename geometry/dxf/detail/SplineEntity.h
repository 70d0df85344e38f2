// SPLINE: degree (71), knots (72 count, 40 each), control points (73 count, 10/20/30 each) and the
// normal (210-230). Fit points (74 count, 11/21/31) and tangents (12-32, 13-33) are read and not
// used; weights (41) are not read, so a rational spline is read as non-rational.
#pragma once

#include "geometry/dxf/detail/EntityContext.h"

namespace Geometry::DXF::detail {

// Reads the entity's groups and returns the code-0 group after it. The spline is added (group
// "SPLINE_%05u", numbered from 1 in each file) only when the knots and control points given match
// their counts and no fit points are declared.
Group readSpline(const EntityContext& context);

} // namespace Geometry::DXF::detail
