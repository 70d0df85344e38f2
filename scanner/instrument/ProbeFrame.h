// The probe's frame as the host takes it: Z along the probing direction, X towards the probe's
// position (made perpendicular to Z), Y = Z x X; the translation is the position in inches.
#pragma once

#include "platform/rudave/Transform.h"
#include "platform/rudave/Vector.h"

namespace tvx::lusko {

// Y = Z x X0 and then X0 = Y x Z are as long as the sine of the angle between position and
// direction, so both are normalised. When the position lies along the direction (|Y| < 1e-9, a zero
// position too), world X stands for X0, or world Y when Z lies along world X. False, frame unchanged,
// for a zero or non-finite direction or a non-finite position.
bool ProbeFrame(const Vector& positionMm, const Vector& direction, double inchesPerMm, Transform& frame);

} // namespace tvx::lusko
