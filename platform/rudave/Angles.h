// Angles in degrees: sines and cosines exact at multiples of 90 degrees, and wrapping into a turn.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>

namespace rudave {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kRadToDeg = 180.0 / kPi;
inline constexpr double kDegToRad = kPi / 180.0;

double SinDeg(double degrees);
double CosDeg(double degrees);
inline constexpr double kQuarterSines[] = {0.0, 1.0, 0.0, -1.0};
inline constexpr double kQuarterCosines[] = {1.0, 0.0, -1.0, 0.0};

// Both at once.
inline void SinCosDeg(double degrees, double& sine, double& cosine) {
    if (degrees == 0.0) { // the most common angle of a model, without the division
        sine = 0.0;
        cosine = 1.0;
        return;
    }
    const double quarters = degrees / 90.0; // exact for every whole multiple of 90
    if (std::fabs(quarters) <= 1e15) {
        const auto whole = static_cast<long long>(quarters);
        if (static_cast<double>(whole) == quarters) {
            const auto quarter = static_cast<std::size_t>((whole % 4 + 4) % 4);
            sine = kQuarterSines[quarter];
            cosine = kQuarterCosines[quarter];
            return;
        }
    }
    sine = std::sin(degrees * kDegToRad);
    cosine = std::cos(degrees * kDegToRad);
}

struct SinCos {
    double sine = 0.0;
    double cosine = 1.0;
};

// SinCosDeg of the angle asked for last, kept: the same angle again costs one comparison.
class RememberedSinCos {
public:
    const SinCos& Of(double degrees) {
        if (!(degrees == angle)) { // 0 and -0 have the same sine and cosine; a NaN never matches
            SinCosDeg(degrees, value.sine, value.cosine);
            angle = degrees;
        }
        return value;
    }

private:
    double angle = std::numeric_limits<double>::quiet_NaN();
    SinCos value;
};

} // namespace rudave

// The angle shifted by whole turns into (-180, 180].
double UnwrapAngle180(double degrees);
// The angle shifted by whole turns into [0, 360).
double UnwrapAngle360(double degrees);
