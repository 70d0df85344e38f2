// The points of a calibration made from a calibration object, and the calibration a projector makes
// from an object.
#pragma once

#include "projector/calibration/CCalibration.h"
#include "projector/calibration/IObject3D.h"

#include <vector>

namespace Quorix::Device::Projector::Calibration {

// One point per target in order: world position (object rotation x position + translation), the
// tracking record and all 256 name characters.
std::vector<CTarget> MakeCalibrationPoints(const IObject3D& object);

// Used when no parameter set gives the projector's deflection limit.
inline constexpr float kDefaultMaxAngle = 42.0f;
inline constexpr double kDefaultProjectionLength = 20000.0;

// A new calibration of the object's targets; null for a null object or fewer than 4 targets (last
// error 87) or when memory runs out.
ICalibration* CreateCalibration(const IObject3D* object, IProjector* projector, float maxAngle);

} // namespace Quorix::Device::Projector::Calibration
