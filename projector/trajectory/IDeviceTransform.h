// What the path builders need of a calibration: the conversions from world points (mm) to device
// angles, the clipping of a segment to the projection area, the maximum deflection and the pose.
// The library's calibration stands behind it in use; tests put a linear map there.
#pragma once

#include "geometry/math/CRotation3D.h"
#include "geometry/math/CVector3D.h"
#include "platform/win32/WinTypes.h"
#include "projector/tracking/CDevicePoint.h"

namespace Quorix::Device::Projector {

class IDeviceTransform {
public:
    // Both angle words of the world point; TRUE when it lies in the projection area (the words of
    // a point outside are clamped to the bound it crosses).
    virtual BOOL WorldToDevice(const Geometry::CVector3D& world, CDevicePoint& device) const = 0;
    // The angles in device degrees themselves; TRUE when the point lies in the projection area.
    virtual BOOL WorldToAngles(const Geometry::CVector3D& world, double& phi, double& theta) const = 0;
    // Moves ends that lie outside the area along the segment onto its edge and fills both device
    // points; FALSE when the segment lies wholly outside.
    virtual BOOL ClipSegment(Geometry::CVector3D& a, Geometry::CVector3D& b, CDevicePoint& da,
                             CDevicePoint& db) const = 0;
    // The largest deflection in device degrees.
    virtual float GetMaxAngle() const = 0;
    virtual Geometry::CRotation3D GetRotation() const = 0;
    virtual Geometry::CVector3D GetTranslation() const = 0;
    // Replaces the pose (world to projector).
    virtual void SetPose(const Geometry::CRotation3D& rotation, const Geometry::CVector3D& translation) = 0;

protected:
    ~IDeviceTransform() = default;
};

} // namespace Quorix::Device::Projector
