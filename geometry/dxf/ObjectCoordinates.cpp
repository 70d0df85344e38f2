/*
 * Converts points between a DXF entity's own coordinates and world coordinates. The constructor
 * compares the extrusion with (0, 0, 1) and builds the rotation once. The other methods follow
 * that flag, so an unconverted entity's points pass through unchanged.
 */
#include "geometry/dxf/ObjectCoordinates.h"

#include <cmath>

namespace Geometry::DXF {

namespace {

// v / |v|; a zero vector stays zero.
CVector3D normalised(const CVector3D& v) {
    const double length = v.Length();
    return v * (length == 0.0 ? 0.0 : 1.0 / length);
}

CVector3D cross(const CVector3D& a, const CVector3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

CRotation3D arbitraryAxis(const CVector3D& extrusion) {
    constexpr double kNearZ = 1.0 / 64.0;
    const CVector3D n = normalised(extrusion);
    // Near the z axis a cross product with z would be almost zero, so y is used instead. For N =
    // (0, 0, -1) this gives Ax = (-1, 0, 0) and Ay = (0, 1, 0), so object point (1, 2, 3) is world
    // point (-1, 2, -3).
    const CVector3D worldAxis = std::fabs(n.x) < kNearZ && std::fabs(n.y) < kNearZ ? CVector3D(0.0, 1.0, 0.0)
                                                                                   : CVector3D(0.0, 0.0, 1.0);
    const CVector3D ax = normalised(cross(worldAxis, n));
    const CVector3D ay = normalised(cross(n, ax));
    return CRotation3D(CMatrix3Dx3D({ax.x, ay.x, n.x}, {ax.y, ay.y, n.y}, {ax.z, ay.z, n.z}));
}

} // namespace

ObjectCoordinates::ObjectCoordinates(const CVector3D& extrusion)
    : m_converts(extrusion.x != 0.0 || extrusion.y != 0.0 || extrusion.z != 1.0),
      m_worldFromObject(m_converts ? arbitraryAxis(extrusion) : CRotation3D()) {}

CVector3D ObjectCoordinates::toWorld(const CVector3D& p) const {
    return m_converts ? m_worldFromObject * p : p;
}

CVector3D ObjectCoordinates::toObject(const CVector3D& p) const {
    // For a nonzero N the columns are perpendicular unit vectors, so the transpose is the inverse.
    return m_converts ? m_worldFromObject.transposed() * p : p;
}

CVector3D ObjectCoordinates::axis() const {
    return m_converts ? m_worldFromObject.axis() : CVector3D(0.0, 0.0, 1.0);
}

double ObjectCoordinates::angle() const {
    return m_converts ? m_worldFromObject.GetAngle() : 0.0;
}

} // namespace Geometry::DXF
