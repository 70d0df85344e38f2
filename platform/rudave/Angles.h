// Angles in degrees: sines and cosines exact at multiples of 90 degrees, and wrapping into a turn.
#pragma once

namespace rudave {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kRadToDeg = 180.0 / kPi;
inline constexpr double kDegToRad = kPi / 180.0;

double SinDeg(double degrees);
double CosDeg(double degrees);
// Both at once.
void SinCosDeg(double degrees, double& sine, double& cosine);

} // namespace rudave

// The angle shifted by whole turns into (-180, 180].
double UnwrapAngle180(double degrees);
// The angle shifted by whole turns into [0, 360).
double UnwrapAngle360(double degrees);
