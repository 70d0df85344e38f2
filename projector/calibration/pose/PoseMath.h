// Small vector and angle helpers of the calibration fit, inline for the refinement's inner loops.
#pragma once

#include "geometry/math/CMatrix3Dx3D.h"
#include "geometry/math/CVector3D.h"

#include <cmath>
#include <numbers>

namespace Quorix::Device::Projector {

inline double Dot(const Geometry::CVector3D& a, const Geometry::CVector3D& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Geometry::CVector3D Cross(const Geometry::CVector3D& a, const Geometry::CVector3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline Geometry::CVector3D Difference(const Geometry::CVector3D& a, const Geometry::CVector3D& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// An atan2 result brought into [-pi/2, pi/2] (the angle of atan(y / x)).
inline double FoldedAngle(double angle) {
    constexpr double halfPi = std::numbers::pi / 2.0;
    if (angle > halfPi) {
        return angle - std::numbers::pi;
    }
    if (angle < -halfPi) {
        return angle + std::numbers::pi;
    }
    return angle;
}

inline bool IsFinite(const Geometry::CVector3D& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// a * b
Geometry::CMatrix3Dx3D Product(const Geometry::CMatrix3Dx3D& a, const Geometry::CMatrix3Dx3D& b);

} // namespace Quorix::Device::Projector
