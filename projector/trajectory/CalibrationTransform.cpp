/*
 * Adapts the library's calibration to the interface the path builders work with, forwarding calls
 * to an object held by reference, which must therefore outlive the adapter. Of comes first: it
 * turns a caller's interface pointer into the class the constructor needs.
 */
#include "projector/trajectory/CalibrationTransform.h"

#include "platform/win32/LastError.h"

namespace Quorix::Device::Projector {

CCalibration* CalibrationTransform::Of(ICalibration* calibration) {
    // The cast gives null for a null pointer too, so one test covers both refusals.
    auto* ours = dynamic_cast<CCalibration*>(calibration);
    if (ours == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return ours;
}

BOOL CalibrationTransform::WorldToDevice(const Geometry::CVector3D& world, CDevicePoint& device) const {
    return m_calibration.WorldToDevice(world, device);
}

BOOL CalibrationTransform::WorldToAngles(const Geometry::CVector3D& world, double& phi, double& theta) const {
    // Both angles are passed on even when the result is FALSE; the zeros keep them defined.
    double angles[2] = {0.0, 0.0};
    const BOOL inside = m_calibration.WorldToAngles(world, angles);
    phi = angles[0];
    theta = angles[1];
    return inside;
}

BOOL CalibrationTransform::ClipSegment(Geometry::CVector3D& a, Geometry::CVector3D& b, CDevicePoint& da,
                                       CDevicePoint& db) const {
    return m_calibration.ClipSegment(a, b, da, db);
}

void CalibrationTransform::SetPose(const Geometry::CRotation3D& rotation,
                                   const Geometry::CVector3D& translation) {
    m_calibration.SetRotationTranslation(&rotation, &translation);
}

} // namespace Quorix::Device::Projector
