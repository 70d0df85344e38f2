/*
 * Turns colour channels and intensities into bytes, capping each at 255 before the cast and
 * catching NaN first, because converting NaN or an out-of-range double to an integer type is
 * undefined.
 */
#include "PointColour.h"

#include <algorithm>
#include <cmath>

namespace tvx {

BYTE ColourChannel(double value, double minimum, double range) {
    const double v = std::fabs((value - minimum) * 255 / range);
    if (std::isnan(v)) {
        return 0;
    }
    return static_cast<BYTE>(std::min(v, 255.0));
}

BYTE IntensityGrey(double intensity, double minimum, double range, bool squareRootCurve) {
    const double v = (intensity - minimum) / range;
    if (!(v > 0)) { // also NaN
        return 0;
    }
    const double grey = squareRootCurve ? std::sqrt(v) * 224 + 32 : v * 192 + 64;
    return static_cast<BYTE>(std::min(grey, 255.0));
}

} // namespace tvx
