// The calibration results file: one line per measured point in point order, seven "%.3lf" numbers
// separated by tabs and ended by CR LF: world X, Y, Z, measured phi and theta, predicted phi and
// theta. Points without a position or prediction, and points not measured within ±44°, are left out.
#pragma once

#include "projector/calibration/ICalibration.h"

#include <string>

namespace Quorix::Device::Projector::Calibration {

std::string CalibrationResultsText(const ICalibration& calibration);

} // namespace Quorix::Device::Projector::Calibration
