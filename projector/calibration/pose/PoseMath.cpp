#include "projector/calibration/pose/PoseMath.h"

#include <cmath>
#include <numbers>

namespace Quorix::Device::Projector {

double Dot(const Geometry::CVector3D& a, const Geometry::CVector3D& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Geometry::CVector3D Cross(const Geometry::CVector3D& a, const Geometry::CVector3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Geometry::CVector3D Difference(const Geometry::CVector3D& a, const Geometry::CVector3D& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Geometry::CMatrix3Dx3D Product(const Geometry::CMatrix3Dx3D& a, const Geometry::CMatrix3Dx3D& b) {
    const Geometry::CMatrix3Dx3D bt = b.transposed();
    const auto row = [&](int i) {
        return Geometry::CVector3D(Dot(a.row(i), bt.row(0)), Dot(a.row(i), bt.row(1)),
                                   Dot(a.row(i), bt.row(2)));
    };
    return {row(0), row(1), row(2)};
}

double FoldedAngle(double angle) {
    constexpr double halfPi = std::numbers::pi / 2.0;
    if (angle > halfPi) {
        return angle - std::numbers::pi;
    }
    if (angle < -halfPi) {
        return angle + std::numbers::pi;
    }
    return angle;
}

bool IsFinite(const Geometry::CVector3D& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace Quorix::Device::Projector
