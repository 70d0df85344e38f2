// An elliptical arc primitive: the point at parameter angle t is centre + R * (a cos t, b sin t, 0),
// traced from the start angle over the signed sweep (0 is read as a full turn by the path builders).
#pragma once

#include "geometry/math/CRotation3D.h"
#include "projector/projection/CProjectionPoint.h"

namespace Quorix::Device::Projector {

class CProjectionEllipse final : public CProjectionPoint {
public:
    CProjectionEllipse(const Geometry::CVector3D& centre, double radiusA, double radiusB, double startAngle,
                       double sweepAngle, unsigned colour, const Geometry::CRotation3D& rotation);

    // start := start + sweep, sweep := -sweep.
    void Reverse() override;
    // The point at the start angle.
    BOOL GetStart(Geometry::CVector3D& out) const override;
    // The point at start + sweep.
    BOOL GetEnd(Geometry::CVector3D& out) const override;

    const Geometry::CVector3D& Centre() const { return Points()[0]; }
    double RadiusA() const { return m_radiusA; }
    double RadiusB() const { return m_radiusB; }
    double StartAngle() const { return m_startAngle; }
    double SweepAngle() const { return m_sweepAngle; }
    const Geometry::CRotation3D& Rotation() const { return m_rotation; }
    // The point at parameter angle t; the centre must be there (Points() not null).
    Geometry::CVector3D PointAt(double t) const;

private:
    double m_radiusA;
    double m_radiusB;
    double m_startAngle;
    double m_sweepAngle;
    Geometry::CRotation3D m_rotation;
};

} // namespace Quorix::Device::Projector
