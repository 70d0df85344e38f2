// One projector's calibration as callers see it: the pose of the projector in the world frame of
// its reference targets, the targets with their tracking results and the projection area. The
// order of the operations is part of the contract. Vectors, rotations, tracking records and
// calibrations returned as pointers are new heap objects that the caller releases through their
// own Release; a null result means there is none (or memory ran out).
#pragma once

#include "geometry/math/CRotation3D.h"
#include "geometry/math/CVector3D.h"
#include "platform/win32/WinTypes.h"

namespace Quorix::Device {
class IProjector;
} // namespace Quorix::Device

namespace Quorix::Device::Projector {

namespace Tracking {
class IPoint;
} // namespace Tracking

class ICalibration {
public:
    // Fits the pose to the measured targets.
    virtual BOOL CalculateRotationTranslation() = 0;
    virtual ICalibration* Clone() const = 0;
    // The projector the calibration was made for (not owned by the caller).
    virtual IProjector* GetProjector() const = 0;
    virtual Tracking::IPoint* GetPointTracking(const WCHAR* name) const = 0;
    // -(R^T * t): the projector's origin in world coordinates.
    virtual Geometry::CVector3D* GetProjectorPosition() const = 0;
    virtual double GetMaxError() const = 0;
    virtual double GetMeanError() const = 0;
    // The name of target index (owned by the calibration); null when index >= GetPointCount().
    virtual const WCHAR* GetPoint(unsigned index) const = 0;
    virtual unsigned GetPointCount() const = 0;
    virtual unsigned GetMeasuredPointCount() const = 0;
    virtual float GetMaxAngle() const = 0;
    virtual Geometry::CVector3D* GetAreaLength() const = 0;
    virtual Geometry::CVector3D* GetAreaStart() const = 0;
    virtual Geometry::CRotation3D* GetRotation() const = 0;
    virtual Geometry::CVector3D* GetTranslation() const = 0;
    virtual Geometry::CVector3D* GetPointPosition(const WCHAR* name) const = 0;
    virtual void ResetPoints() = 0;
    virtual BOOL ResetPoint(const WCHAR* name) = 0;
    virtual BOOL Load(const WCHAR* path) = 0;
    virtual void Release() = 0;
    virtual BOOL Save(const WCHAR* path) = 0;
    virtual BOOL SetPointTracking(const WCHAR* name, const Tracking::IPoint* point) = 0;
    virtual BOOL SetAreaLength(const Geometry::CVector3D* length) = 0;
    virtual BOOL SetAreaStart(const Geometry::CVector3D* start) = 0;
    virtual BOOL SetRotationTranslation(const Geometry::CRotation3D* rotation,
                                        const Geometry::CVector3D* translation) = 0;
    virtual Geometry::CVector3D* IntersectPlaneZ(const Tracking::IPoint* point, double z) const = 0;
    virtual Tracking::IPoint* GetPredictedPoint(const WCHAR* name) const = 0;

protected:
    // Calibrations are destroyed through Release.
    virtual ~ICalibration() = default;
};

} // namespace Quorix::Device::Projector
