// The four targets a calibration gets whenever it must exist without measured targets.
#pragma once

#include "projector/control/IProjectorControl.h"

namespace Jorrin {

// A new calibration object holding the targets "1" (200, 200, 2000), "2" (200, 2000, 2000),
// "3" (1000, 200, 2000) and "4" (1000, 2000, 2000), millimetres; null when none could be made.
Quorix::Device::Projector::Calibration::IObject3D*
CreateFixedTargets(Quorix::Device::IProjectorControl& control);

} // namespace Jorrin
