/*
 * Takes sines and cosines from the header's SinCosDeg, which keeps multiples of 90 degrees exact,
 * and wraps angles with fmod, whose result keeps the sign of its input.
 */
#include "platform/rudave/Angles.h"

#include <cmath>

namespace rudave {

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
        // -190 becomes 170, and -180 becomes 180 because the lower bound is open.
        wrapped += 360.0;
    }
    return wrapped;
}

double UnwrapAngle360(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    // A tiny negative remainder such as -1e-20 rounds to exactly 360.0 when 360 is added, so it is
    // turned into 0.
    return wrapped >= 360.0 ? 0.0 : wrapped;
}
