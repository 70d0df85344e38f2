// The scanner reports millimetres, the host takes inches. Three conversions are used and kept
// apart, since they differ in the last bit: frame translations and measured positions multiply by
// the host link's length factor, scan vertices divide by 25.4, and the probe offset (the tip's
// radius) is the diameter divided by 50.8.
#pragma once

#include "platform/mfc/CString.h"

#include <optional>

namespace tvx::lusko {

// Inches per millimetre, the instrument's length scale: 254 mm give 10.0, 25.4 mm 0.9999999999999999.
inline constexpr double kInchesPerMm = 0.03937007874015748;

// A scan vertex coordinate: float 3 mm gives 0.11811023622047245 (the factor would give ...244).
inline double VertexToInches(float mm) {
    return static_cast<double>(mm) / 25.4;
}

// The probe tip's radius in inches: 6 mm gives 0.11811023622047245.
inline double ProbeOffsetInches(float diameterMm) {
    return static_cast<double>(diameterMm) / 50.8;
}

// The host's unit code for the scanner software's "LengthUnit" text: a decimal whole number read
// from the start (blanks and a sign first, up to the first other character) is mapped 0 -> 2,
// 1 -> 1, 2 -> 0, 3 -> 4, 4 -> 3. No text, no digits, a number outside 0..4 or one that overflows
// gives 2.
int HostUnitCode(const std::optional<CString>& lengthUnit);

} // namespace tvx::lusko
