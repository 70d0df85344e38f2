/*
 * Converts between three bytes, signed 24-bit words and doubles.
 */
#include "projector/records/DspWord.h"

#include <cmath>

namespace Quorix::Port {
namespace {

constexpr double kWordScale = 8388608.0; // 2^23
constexpr double kDegreesFullScale = 45.0;

} // namespace

LONG ReadDspWord(const BYTE* bytes) {
    const DWORD pattern = ReadDspWordPattern(bytes);
    // Bit 23 counts as -2^23, so 2^24 is taken off when it is set: 0xFFFFFF becomes 16777215 -
    // 16777216 = -1.
    return static_cast<LONG>(pattern) - ((pattern & 0x800000) != 0 ? 0x1000000 : 0);
}

DWORD ReadDspWordPattern(const BYTE* bytes) {
    return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
           static_cast<DWORD>(bytes[2]) << 16;
}

BOOL WriteDspWord(BYTE* bytes, LONG value) {
    // The limit is symmetric: -0x800000 is refused here although ReadDspWord can return it.
    if (value >= kDspWordLimit || value <= -kDspWordLimit) {
        return FALSE;
    }
    WriteDspWordPattern(bytes, static_cast<DWORD>(value));
    return TRUE;
}

void WriteDspWordPattern(BYTE* bytes, DWORD pattern) {
    bytes[0] = static_cast<BYTE>(pattern);
    bytes[1] = static_cast<BYTE>(pattern >> 8);
    bytes[2] = static_cast<BYTE>(pattern >> 16);
}

double FractionFromWord(LONG word) {
    return word / kWordScale;
}

double DegreesFromWord(LONG word) {
    return word / kWordScale * kDegreesFullScale;
}

std::optional<LONG> WordFromFraction(double fraction) {
    // 0.5 gives 0x400000, while 1.0 scales to exactly 2^23 and gives none. The range is tested on
    // the double, before the cast, which is undefined for values a LONG cannot hold.
    const double scaled = std::trunc(fraction * kWordScale);
    // Also false for a value that is not a number.
    if (!(std::fabs(scaled) < kDspWordLimit)) {
        return std::nullopt;
    }
    return static_cast<LONG>(scaled);
}

std::optional<LONG> WordFromDegrees(double degrees) {
    return WordFromFraction(degrees / kDegreesFullScale);
}

} // namespace Quorix::Port
