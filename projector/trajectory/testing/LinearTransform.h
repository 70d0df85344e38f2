// A calibration stand-in for tests of the path builders: world x and y, shifted by the x and y of
// the translation, are the PHI and THETA angle words themselves (z and the rotation are not looked
// at); the projection area is a box of words and segments are clipped to it exactly.
#pragma once

#include "projector/trajectory/IDeviceTransform.h"

namespace Quorix::Device::Projector::Testing {

class LinearTransform final : public IDeviceTransform {
public:
    // The area spans +-maxAngle device degrees on both axes.
    explicit LinearTransform(float maxAngle = 42.0f);

    // The area in angle words, both bounds inside.
    void SetArea(double phiLow, double phiHigh, double thetaLow, double thetaHigh);

    BOOL WorldToDevice(const Geometry::CVector3D& world, CDevicePoint& device) const override;
    BOOL WorldToAngles(const Geometry::CVector3D& world, double& phi, double& theta) const override;
    BOOL ClipSegment(Geometry::CVector3D& a, Geometry::CVector3D& b, CDevicePoint& da,
                     CDevicePoint& db) const override;
    float GetMaxAngle() const override { return m_maxAngle; }
    Geometry::CRotation3D GetRotation() const override { return m_rotation; }
    Geometry::CVector3D GetTranslation() const override { return m_translation; }
    void SetPose(const Geometry::CRotation3D& rotation, const Geometry::CVector3D& translation) override;

private:
    float m_maxAngle;
    double m_phiLow;
    double m_phiHigh;
    double m_thetaLow;
    double m_thetaHigh;
    Geometry::CRotation3D m_rotation;
    Geometry::CVector3D m_translation{0.0, 0.0, -2000.0};
};

} // namespace Quorix::Device::Projector::Testing
