// POLYLINE with its VERTEX entities up to SEQEND: vertices (10, 20, 30) in the polyline's object
// coordinate system become lines; bit 1 of the polyline's flags (70) closes it. A vertex's colour
// index (62) holds for the following vertices and the closing line; other vertex groups (layer,
// bulge, widths) are passed over, and so is any other entity before SEQEND.
#pragma once

#include "geometry/dxf/detail/EntityContext.h"

namespace Geometry::DXF::detail {

// Reads the polyline, its vertices and SEQEND, adds its lines (group "POLYLINE_%05u", numbered
// from 1 in each file) and returns the code-0 group after SEQEND.
Group readPolyline(const EntityContext& context);

} // namespace Geometry::DXF::detail
