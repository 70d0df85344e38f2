// The arithmetic of a beam-steering dialog's mouse area, apart from its window: where the area lies
// in the dialog and how far a pixel away from its centre steers.
#pragma once

namespace Steering {

// The area sits this far below the top its template gives it and ends this far short of the
// dialog's right edge.
inline constexpr int kAreaDrop = 65;
inline constexpr int kRightGap = 5;

struct Pixel {
    int x = 0;
    int y = 0;
};

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Degrees {
    double x = 0.0;
    double y = 0.0;
};

// The area in a client area of the given size: left and top from the template (top + 65), to 5
// pixels short of the right edge and down to the bottom. The same every time for the same sizes.
Bounds Layout(Pixel templateTopLeft, int clientWidth, int clientHeight);
// The middle of the laid-out area, in its own pixels.
Pixel CentreOf(const Bounds& bounds);
// (position - centre) * scale, each way.
Degrees Offset(Pixel position, Pixel centre, double scaleX, double scaleY);

} // namespace Steering
