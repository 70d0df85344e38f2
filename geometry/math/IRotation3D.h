// A rotation as handed to outside callers. The order of the operations is part of the contract.
// Every vector returned is a new heap object that the caller releases through IVector3D::Release;
// a null result means the library ran out of memory.
#pragma once

#include "geometry/math/IVector3D.h"
#include "platform/win32/WinTypes.h"

namespace Geometry {

class IRotation3D {
public:
    // The angles (a, b, c) of CRotation3D(a, b, c), radians.
    virtual IVector3D* GetAngles() const = 0;
    // The rotation angle in [0, pi], radians.
    virtual double GetAngle() const = 0;
    // The unit rotation axis.
    virtual IVector3D* GetAxis() const = 0;
    virtual IVector3D* GetRow0() const = 0;
    virtual IVector3D* GetRow1() const = 0;
    virtual IVector3D* GetRow2() const = 0;
    // M^T * (-v): for a pose p -> M*p + v, the translation of the inverse pose. Null for a null v.
    virtual IVector3D* InverseRotateNegated(const IVector3D* v) const = 0;
    // Destroys a rotation that the library created on the heap.
    virtual void Release() = 0;
    // Replaces the matrix by CRotation3D(angles.x, angles.y, angles.z); FALSE (nothing changed)
    // for a null argument.
    virtual BOOL SetAngles(const IVector3D* angles) = 0;
    // Replaces the matrix by the rotation by angle (radians) about the axis (x, y, z).
    virtual void SetAxisAngle(double x, double y, double z, double angle) = 0;

protected:
    IRotation3D() = default;
    IRotation3D(const IRotation3D&) = default;
    IRotation3D& operator=(const IRotation3D&) = default;
    ~IRotation3D() = default;
};

} // namespace Geometry
