// The arithmetic of the beam-steer dialog, apart from its windows.
#pragma once

#include "platform/mfc/CString.h"
#include "projector_apps/common/SteeringMath.h"

namespace Jorrin::BeamSteer {

// The mouse area spans 66 degrees each way.
inline constexpr double kSpanDeg = 66.0;
inline constexpr double kMaxRadiusDeg = 2.0;

using Pixel = Steering::Pixel;

struct Angles {
    int theta = 0;
    int phi = 0;
};

// theta = whole part of (x - centre x) * scale x, phi likewise in y; fine steering divides both by 5.
Angles SteerAngles(Pixel position, Pixel centre, double scaleX, double scaleY, bool fine);
// "DIR/NAME_copy.EXT" beside "DIR/NAME.EXT" ("%s%s.%s"); "NAME_copy" without an extension.
CString BackupPath(const CString& path);
// The radius held to at most 2 degrees.
double HoldRadius(double radiusDeg);

} // namespace Jorrin::BeamSteer
