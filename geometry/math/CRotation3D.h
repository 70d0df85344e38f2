// A rotation matrix acting on column vectors (v' = R * v), angles in radians. Also handed to
// outside callers as IRotation3D.
#pragma once

#include "geometry/math/CMatrix3Dx3D.h"
#include "geometry/math/IRotation3D.h"

namespace Geometry {

class CRotation3D final : public CMatrix3Dx3D, public IRotation3D {
public:
    // The identity.
    CRotation3D();
    // Three-angle rotation: the transpose of Rz(a) * Ry(b) * Rx(c), that is Rx(-c) * Ry(-b) * Rz(-a),
    // with Rx, Ry, Rz the right-handed rotations about the x, y and z axes.
    CRotation3D(double a, double b, double c);
    // Right-handed rotation by angle about axis. The axis is normalised (through its Length); an
    // axis of length exactly 0 is taken as (0, 0, 1).
    CRotation3D(const CVector3D& axis, double angle);
    // Copies the nine elements (no check that m is a rotation).
    explicit CRotation3D(const CMatrix3Dx3D& m);
    CRotation3D(const CRotation3D&) = default;
    CRotation3D& operator=(const CRotation3D&) = default;
    ~CRotation3D() = default;

    // Value forms of GetAngles and GetAxis (no heap object).
    // (a, b, c) with R(a, b, c) = this, exact for |b| < pi/2.
    CVector3D angles() const;
    // The unit axis; (0, 0, 1) for the identity; for a half turn (symmetric matrix) the axis from
    // the diagonal, with either sign.
    CVector3D axis() const;

    IVector3D* GetAngles() const override;
    double GetAngle() const override;
    IVector3D* GetAxis() const override;
    IVector3D* GetRow0() const override;
    IVector3D* GetRow1() const override;
    IVector3D* GetRow2() const override;
    IVector3D* InverseRotateNegated(const IVector3D* v) const override;
    void Release() override;
    BOOL SetAngles(const IVector3D* angles) override;
    void SetAxisAngle(double x, double y, double z, double angle) override;
};

} // namespace Geometry
