/*
 * Builds an orthonormal frame from a position and a direction with two cross products, and writes
 * the output only after the checks have passed.
 */
#include "scanner/instrument/ProbeFrame.h"

#include <cmath>

namespace tvx::lusko {
namespace {

constexpr double kParallel = 1e-9;

bool finite(const Vector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

bool ProbeFrame(const Vector& positionMm, const Vector& direction, double inchesPerMm, Transform& frame) {
    if (!finite(positionMm) || !finite(direction) || direction.IsZero()) {
        return false;
    }
    Vector z = direction;
    z.Normalize();
    if (!finite(z) || z.IsZero()) { // a length beyond the doubles
        return false;
    }
    // Position (254, 0, 0) and direction (0, 0, 1) give X0 = (1, 0, 0) and Y = (0, 1, 0), so the
    // axes are the world's and the translation is 10 inches along X.
    Vector x0 = positionMm;
    x0.Normalize();
    Vector y = z.Cross(x0);
    if (y.Length() < kParallel) {
        x0 = Vector(1, 0, 0);
        if (z.Cross(x0).Length() < kParallel) {
            x0 = Vector(0, 1, 0);
        }
        y = z.Cross(x0);
    }
    y.Normalize();
    x0 = y.Cross(z);
    x0.Normalize();
    Vector translation = positionMm;
    translation.Scale(inchesPerMm);
    frame.SetAxes(x0, y, z);
    frame.SetTranslation(translation);
    return true;
}

} // namespace tvx::lusko
