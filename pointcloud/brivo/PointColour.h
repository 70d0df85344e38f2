// Colour bytes of an E57 point from its colour channels or its intensity.
#pragma once

#include "platform/win32/WinTypes.h"

#include <algorithm>
#include <cmath>

namespace tvx {

// A channel value scaled by its limits: the integer part of min(|(c - minimum) x 255 / range|, 255).
// A value below the minimum therefore gives its absolute value; NaN gives 0.
inline BYTE ColourChannel(double value, double minimum, double range) {
    const double v = std::fabs((value - minimum) * 255 / range);
    if (std::isnan(v)) {
        return 0;
    }
    return static_cast<BYTE>(std::min(v, 255.0));
}

// Grey from an intensity: v = (i - minimum) / range; 0 for v <= 0 (and NaN); otherwise
// sqrt(v) x 224 + 32 on the square-root curve, v x 192 + 64 without it, limited to 255.
inline BYTE IntensityGrey(double intensity, double minimum, double range, bool squareRootCurve) {
    const double v = (intensity - minimum) / range;
    if (!(v > 0)) { // also NaN
        return 0;
    }
    const double grey = squareRootCurve ? std::sqrt(v) * 224 + 32 : v * 192 + 64;
    return static_cast<BYTE>(std::min(grey, 255.0));
}

} // namespace tvx
