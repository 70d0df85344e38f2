// A calibration object as callers see it: the named reference targets a projector is calibrated
// against, the pose that places them in the world frame and a reference plane. The order of the
// operations is part of the contract. Vectors and rotations returned as pointers are new heap
// objects that the caller releases through their own Release.
#pragma once

#include "geometry/math/CRotation3D.h"
#include "geometry/math/CVector3D.h"
#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector::Calibration {

class CTarget;

class IObject3D {
public:
    // Sets the position of the target of that name, or appends one; its tracking record becomes
    // unmeasured. FALSE for a null name, a name of 256 or more characters or a full object.
    virtual BOOL AddTarget(const WCHAR* name, double x, double y, double z) = 0;
    virtual BOOL RemoveTarget(unsigned index) = 0;
    virtual void Clear() = 0;
    virtual IObject3D* Clone() const = 0;
    virtual Geometry::CVector3D* GetTargetPosition(unsigned index) const = 0;
    // The object's own text; null when index >= GetTargetCount().
    virtual const WCHAR* GetTargetName(unsigned index) const = 0;
    virtual unsigned GetTargetCount() const = 0;
    // 0 plane origin, 1 plane normal, 2 plane size (width, length, rotation angle in degrees).
    virtual Geometry::CVector3D* GetPlaneVector(unsigned index) const = 0;
    virtual Geometry::CRotation3D* GetRotation() const = 0;
    virtual Geometry::CVector3D* GetTranslation() const = 0;
    // format 0: calibration object file (INI), 1: target list file.
    virtual BOOL Load(const WCHAR* path, unsigned format) = 0;
    virtual void Release() = 0;
    virtual BOOL Save(const WCHAR* path, unsigned format) = 0;
    virtual BOOL SetTargetPosition(unsigned index, const Geometry::CVector3D* position) = 0;
    virtual BOOL SetPlaneVector(unsigned index, const Geometry::CVector3D* vector) = 0;
    virtual BOOL SetRotation(const Geometry::CRotation3D* rotation) = 0;
    virtual BOOL SetTranslation(const Geometry::CVector3D* translation) = 0;

protected:
    // Objects are destroyed through Release.
    virtual ~IObject3D() = default;

public:
    // The object's own records and pose, not copies.
    virtual const CTarget* GetTargets() const = 0;
    virtual const Geometry::CRotation3D& GetRotationRef() const = 0;
    virtual const Geometry::CVector3D& GetTranslationRef() const = 0;
};

} // namespace Quorix::Device::Projector::Calibration
