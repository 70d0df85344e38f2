// A picture of a calibration in the PHI/THETA plane (device degrees, PHI right, THETA up): the
// projection area, measured angles as crosses, predicted angles as circles, and the targets' names.
#pragma once

#include "projector/calibration/CCalibration.h"

#include <ostream>

namespace CalibrateTool {

// Writes the SVG document; false when the stream fails. Angles that are not finite are left out.
bool WriteCalibrationSvg(const Quorix::Device::Projector::CCalibration& calibration, std::ostream& out);

} // namespace CalibrateTool
