// The library's calibration as the path builders' transform.
#pragma once

#include "projector/calibration/CCalibration.h"
#include "projector/trajectory/IDeviceTransform.h"

namespace Quorix::Device::Projector {

class CalibrationTransform final : public IDeviceTransform {
public:
    explicit CalibrationTransform(CCalibration& calibration) : m_calibration(calibration) {}

    // The library's calibration behind the interface; null (last error 87) for null or for a
    // calibration of another implementation, whose transforms the builders cannot reach.
    static CCalibration* Of(ICalibration* calibration);

    BOOL WorldToDevice(const Geometry::CVector3D& world, CDevicePoint& device) const override;
    BOOL WorldToAngles(const Geometry::CVector3D& world, double& phi, double& theta) const override;
    BOOL ClipSegment(Geometry::CVector3D& a, Geometry::CVector3D& b, CDevicePoint& da,
                     CDevicePoint& db) const override;
    float GetMaxAngle() const override { return m_calibration.GetMaxAngle(); }
    Geometry::CRotation3D GetRotation() const override { return m_calibration.Rotation(); }
    Geometry::CVector3D GetTranslation() const override { return m_calibration.Translation(); }
    void SetPose(const Geometry::CRotation3D& rotation, const Geometry::CVector3D& translation) override;

private:
    CCalibration& m_calibration;
};

} // namespace Quorix::Device::Projector
