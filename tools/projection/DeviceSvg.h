// A picture of a trajectory in the device plane: PHI to the right, THETA up, in angle words, with
// the projection area as a box. Drawn steps (both ends lit) are solid lines in the laser colour,
// moves are dashed grey, lit points are dots and points that repeat the one before are rings.
#pragma once

#include "projector/trajectory/CTrajectory.h"

#include <ostream>

namespace ProjectionTool {

// The projection area in angle words.
struct DeviceArea {
    double phiLow;
    double phiHigh;
    double thetaLow;
    double thetaHigh;
};

// Writes the SVG document of the trajectory's points; false when the stream fails.
bool WriteDeviceSvg(const Quorix::Device::Projector::CTrajectory& trajectory, const DeviceArea& area,
                    std::ostream& out);

} // namespace ProjectionTool
