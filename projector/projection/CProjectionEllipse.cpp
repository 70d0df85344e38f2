/*
 * Stores the centre as the primitive's single point and the rest of the arc as plain members. The
 * start and end points are not stored but computed by PointAt from the angles, so Reverse only has
 * to change the two angles.
 */
#include "projector/projection/CProjectionEllipse.h"

#include <cmath>

namespace Quorix::Device::Projector {

CProjectionEllipse::CProjectionEllipse(const Geometry::CVector3D& centre, double radiusA, double radiusB,
                                       double startAngle, double sweepAngle, unsigned colour,
                                       const Geometry::CRotation3D& rotation)
    : CProjectionPoint(kEllipsePrimitive, colour, 1), m_radiusA(radiusA), m_radiusB(radiusB),
      m_startAngle(startAngle), m_sweepAngle(sweepAngle), m_rotation(rotation) {
    if (Geometry::CVector3D* points = MutablePoints()) {
        points[0] = centre;
    }
}

// The start must move before the sweep is negated. Start 1 with sweep 2 becomes start 3 with sweep
// -2, which covers the same arc from 3 back to 1.
void CProjectionEllipse::Reverse() {
    m_startAngle += m_sweepAngle;
    m_sweepAngle = -m_sweepAngle;
}

Geometry::CVector3D CProjectionEllipse::PointAt(double t) const {
    return Centre() + m_rotation * Geometry::CVector3D(m_radiusA * std::cos(t), m_radiusB * std::sin(t), 0.0);
}

BOOL CProjectionEllipse::GetStart(Geometry::CVector3D& out) const {
    // PointAt reads the centre through Points(), so a failed allocation has to be caught first.
    if (Points() == nullptr) {
        return FALSE;
    }
    out = PointAt(m_startAngle);
    return TRUE;
}

BOOL CProjectionEllipse::GetEnd(Geometry::CVector3D& out) const {
    if (Points() == nullptr) {
        return FALSE;
    }
    out = PointAt(m_startAngle + m_sweepAngle);
    return TRUE;
}

} // namespace Quorix::Device::Projector
