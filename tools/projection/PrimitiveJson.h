// One primitive of a projection as a JSON Lines record.
#pragma once

#include "projector/projection/CProjectionPoint.h"

#include <string>

namespace ProjectionTool {

// {"record": "primitive", "index": i, "kind": "line" | "ellipse", "colour": c, ...} with start and
// end for a line, and centre, radii, angles, rotation rows, start and end for an ellipse.
std::string PrimitiveJson(unsigned index, const Quorix::Device::Projector::CProjectionPoint& primitive);

} // namespace ProjectionTool
