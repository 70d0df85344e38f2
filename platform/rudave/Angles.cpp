#include "platform/rudave/Angles.h"

#include <cmath>

namespace rudave {

namespace {

// The quarter turn an angle lies on exactly (0..3), or -1 when it lies between them.
int exactQuarter(double degrees) {
    const double turns = std::fmod(degrees, 360.0);
    if (std::fmod(turns, 90.0) != 0.0) {
        return -1;
    }
    const int quarter = static_cast<int>(turns / 90.0);
    return (quarter + 4) % 4;
}

} // namespace

double SinDeg(double degrees) {
    static constexpr double kSines[] = {0.0, 1.0, 0.0, -1.0};
    const int quarter = exactQuarter(degrees);
    return quarter >= 0 ? kSines[quarter] : std::sin(degrees * kDegToRad);
}

double CosDeg(double degrees) {
    static constexpr double kCosines[] = {1.0, 0.0, -1.0, 0.0};
    const int quarter = exactQuarter(degrees);
    return quarter >= 0 ? kCosines[quarter] : std::cos(degrees * kDegToRad);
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
