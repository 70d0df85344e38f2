// The arithmetic of the beam-steer dialog, apart from its windows.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

namespace Jorrin::BeamSteer {

// The mouse area spans 66 degrees each way.
inline constexpr double kSpanDeg = 66.0;
// The mouse area sits this far below the top its template gives it.
inline constexpr int kAreaDrop = 65;
inline constexpr int kRightGap = 5;
inline constexpr double kMaxRadiusDeg = 2.0;

struct Pixel {
    int x = 0;
    int y = 0;
};

struct Angles {
    int theta = 0;
    int phi = 0;
};

struct Area {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// theta = whole part of (x - centre x) * scale x, phi likewise in y; fine steering divides both by 5.
Angles SteerAngles(Pixel position, Pixel centre, double scaleX, double scaleY, bool fine);
// The mouse area in the client area: left and top from the template (top + 65), to 5 pixels short of
// the right edge and down to the bottom. The same every time for the same sizes.
Area Layout(Pixel templateTopLeft, int clientWidth, int clientHeight);
// "DIR/NAME_copy.EXT" beside "DIR/NAME.EXT" ("%s%s.%s"); "NAME_copy" without an extension.
CString BackupPath(const CString& path);
// The radius held to at most 2 degrees.
double HoldRadius(double radiusDeg);

} // namespace Jorrin::BeamSteer
