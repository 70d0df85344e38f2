/*
 * Computes the area's rectangle, its middle and a scaled offset from plain numbers, with no state
 * kept.
 */
#include "projector_apps/common/SteeringMath.h"

#include <algorithm>

namespace Steering {

Bounds Layout(Pixel templateTopLeft, int clientWidth, int clientHeight) {
    Bounds bounds{templateTopLeft.x, templateTopLeft.y + kAreaDrop, 0, 0};
    // A left of 10 in a client width of 800 leaves 785; a window too narrow gives 0, not a
    // negative width.
    bounds.width = std::max(0, clientWidth - kRightGap - bounds.left);
    bounds.height = std::max(0, clientHeight - bounds.top);
    return bounds;
}

Pixel CentreOf(const Bounds& bounds) {
    return {bounds.width / 2, bounds.height / 2};
}

Degrees Offset(Pixel position, Pixel centre, double scaleX, double scaleY) {
    return {(position.x - centre.x) * scaleX, (position.y - centre.y) * scaleY};
}

} // namespace Steering
