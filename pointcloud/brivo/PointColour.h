// Colour bytes of an E57 point from its colour channels or its intensity.
#pragma once

#include "WinTypes.h"

namespace tvx {

// A channel value scaled by its limits: the integer part of min(|(c - minimum) x 255 / range|, 255).
// A value below the minimum therefore gives its absolute value; NaN gives 0.
BYTE ColourChannel(double value, double minimum, double range);

// Grey from an intensity: v = (i - minimum) / range; 0 for v <= 0 (and NaN); otherwise
// sqrt(v) x 224 + 32 on the square-root curve, v x 192 + 64 without it, limited to 255.
BYTE IntensityGrey(double intensity, double minimum, double range, bool squareRootCurve);

} // namespace tvx
