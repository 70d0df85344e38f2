#include "platform/rudave/Angles.h"

#include <cmath>

namespace rudave {

namespace {

// The quarter turn an angle lies on exactly (0..3), or -1 when it lies between them.
int exactQuarter(double degrees) {
    const double quarters = degrees / 90.0; // exact for every whole multiple of 90
    if (quarters != std::floor(quarters) || std::fabs(quarters) > 1e15) {
        return -1;
    }
    return static_cast<int>((static_cast<long long>(quarters) % 4 + 4) % 4);
}

constexpr double kSines[] = {0.0, 1.0, 0.0, -1.0};
constexpr double kCosines[] = {1.0, 0.0, -1.0, 0.0};

} // namespace

void SinCosDeg(double degrees, double& sine, double& cosine) {
    const int quarter = exactQuarter(degrees);
    if (quarter >= 0) {
        sine = kSines[quarter];
        cosine = kCosines[quarter];
    } else {
        sine = std::sin(degrees * kDegToRad);
        cosine = std::cos(degrees * kDegToRad);
    }
}

double SinDeg(double degrees) {
    double sine = 0, cosine = 0;
    SinCosDeg(degrees, sine, cosine);
    return sine;
}

double CosDeg(double degrees) {
    double sine = 0, cosine = 0;
    SinCosDeg(degrees, sine, cosine);
    return cosine;
}

} // namespace rudave

double UnwrapAngle180(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped > 180.0) {
        wrapped -= 360.0;
    } else if (wrapped <= -180.0) {
        wrapped += 360.0;
    }
    return wrapped;
}

double UnwrapAngle360(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    return wrapped >= 360.0 ? 0.0 : wrapped;
}
