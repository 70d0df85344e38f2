// A picture of a calibration in the PHI/THETA plane (device degrees, PHI right, THETA up): the
// projection area, measured angles as crosses, predicted angles as circles, and the targets' names;
// with residuals, each measured target's residual as a line from the measured towards the predicted
// angles, drawn 100 times longer than it is (the caption says so).
#pragma once

#include "projector/calibration/CCalibration.h"

#include <ostream>

namespace CalibrateTool {

// Writes the SVG document; false when the stream fails. Angles that are not finite are left out.
bool WriteCalibrationSvg(const Quorix::Device::Projector::CCalibration& calibration, bool residuals,
                         std::ostream& out);

} // namespace CalibrateTool
