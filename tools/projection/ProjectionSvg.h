// A picture of a projection: the world XY plane seen from +z (x right, y up), lines and ellipses
// (as polylines of at least 64 steps per turn) in the colour of their lasers, a dot where each
// primitive begins. Primitives with a coordinate that is not finite are left out.
#pragma once

#include "geometry/math/CVector3D.h"
#include "projector/projection/CProjection.h"

#include <ostream>
#include <span>
#include <string>

namespace ProjectionTool {

// A labelled cell of the picture, such as one character of the glyph table.
struct CellLabel {
    Geometry::CVector3D position; // world point where the label is centred
    std::string text;             // UTF-8
    double size;                  // text height in world units
};

// Writes the SVG document; false when the stream fails.
bool WriteProjectionSvg(const Quorix::Device::Projector::CProjection& projection,
                        std::span<const CellLabel> labels, std::ostream& out);

} // namespace ProjectionTool
