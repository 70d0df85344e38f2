/*
 * Builds rotation matrices from three angles or from an axis and an angle, and recovers those
 * values from the nine elements. Only the matrix is stored, so the setters replace it whole and
 * the getters compute their result anew on each call. The value forms do the extraction; the
 * pointer getters copy a vector to the heap through newVector, and the caller then owns it.
 */
#include "geometry/math/CRotation3D.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Geometry {

namespace {

// Tolerance of the axis extraction: below it a matrix counts as symmetric (angle 0 or pi).
constexpr double kAxisTolerance = 0.001;

// The sign is opposite to that of axisAngleMatrix: a = pi/2 with b = c = 0 takes (1, 0, 0) to (0,
// -1, 0), while pi/2 about the z axis takes it to (0, 1, 0).
CMatrix3Dx3D threeAngleMatrix(double a, double b, double c) {
    const double s1 = std::sin(a), c1 = std::cos(a);
    const double s2 = std::sin(b), c2 = std::cos(b);
    const double s3 = std::sin(c), c3 = std::cos(c);
    return {{c2 * c1, c2 * s1, -s2},
            {s3 * s2 * c1 - c3 * s1, s3 * s2 * s1 + c3 * c1, s3 * c2},
            {c3 * s2 * c1 + s3 * s1, c3 * s2 * s1 - s3 * c1, c3 * c2}};
}

// Rodrigues' formula for a right-handed rotation about the axis.
CMatrix3Dx3D axisAngleMatrix(const CVector3D& axis, double angle) {
    const double length = axis.Length();
    const CVector3D u = length == 0.0 ? CVector3D(0.0, 0.0, 1.0) : axis * (1.0 / length);
    const double s = std::sin(angle), c = std::cos(angle), t = 1.0 - c;
    return {{t * u.x * u.x + c, t * u.x * u.y - s * u.z, t * u.x * u.z + s * u.y},
            {t * u.x * u.y + s * u.z, t * u.y * u.y + c, t * u.y * u.z - s * u.x},
            {t * u.x * u.z - s * u.y, t * u.y * u.z + s * u.x, t * u.z * u.z + c}};
}

// The nothrow form turns a failed allocation into the null result that IRotation3D documents,
// instead of an exception.
IVector3D* newVector(const CVector3D& v) {
    return new (std::nothrow) CVector3D(v);
}

} // namespace

CRotation3D::CRotation3D() : CMatrix3Dx3D({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}) {}

CRotation3D::CRotation3D(double a, double b, double c) : CMatrix3Dx3D(threeAngleMatrix(a, b, c)) {}

CRotation3D::CRotation3D(const CVector3D& axis, double angle) : CMatrix3Dx3D(axisAngleMatrix(axis, angle)) {}

CRotation3D::CRotation3D(const CMatrix3Dx3D& m) : CMatrix3Dx3D(m) {}

CVector3D CRotation3D::angles() const {
    const CVector3D& r0 = row(0);
    const CVector3D& r1 = row(1);
    const CVector3D& r2 = row(2);
    // |cos b| from the mean of its two estimates m00^2 + m01^2 and m12^2 + m22^2.
    const double k = std::sqrt((r0.x * r0.x + r0.y * r0.y + r1.z * r1.z + r2.z * r2.z) * 0.5);
    // As k is never negative, b comes out within [-pi/2, pi/2]. Near either end cos b vanishes
    // from the other four elements, so a and c can no longer be told apart.
    return {std::atan2(r0.y, r0.x), std::atan2(-r0.z, k), std::atan2(r1.z, r2.z)};
}

CVector3D CRotation3D::axis() const {
    const double m00 = row(0).x, m01 = row(0).y, m02 = row(0).z;
    const double m10 = row(1).x, m11 = row(1).y, m12 = row(1).z;
    const double m20 = row(2).x, m21 = row(2).y, m22 = row(2).z;
    const double eps = kAxisTolerance;
    if (std::fabs(m01 - m10) < eps && std::fabs(m02 - m20) < eps && std::fabs(m12 - m21) < eps) {
        // Symmetric: the identity, or a half turn whose axis u gives m = 2 u u^T - I.
        if (std::fabs(m01 + m10) < eps && std::fabs(m02 + m20) < eps && std::fabs(m12 + m21) < eps &&
            std::fabs(m00 + m11 + m22 - 3.0) < eps) {
            return {0.0, 0.0, 1.0};
        }
        // These are the products of the axis components: xx = ux * ux, xy = ux * uy. For a half
        // turn about (0.6, 0.8, 0), m11 = 0.28 gives yy = 0.64 and y = 0.8; xy = 0.48 then gives x
        // = 0.48 / 0.8 = 0.6.
        const double xx = (m00 + 1.0) / 2.0, yy = (m11 + 1.0) / 2.0, zz = (m22 + 1.0) / 2.0;
        const double xy = (m01 + m10) / 4.0, xz = (m02 + m20) / 4.0, yz = (m12 + m21) / 4.0;
        const double r = 1.0 / std::sqrt(2.0);
        // The largest square is used because its root becomes the divisor; for a half turn the
        // three add up to 1, so it is at least 1/3.
        if (xx > yy && xx > zz) {
            if (xx < eps) {
                return {0.0, r, r};
            }
            const double x = std::sqrt(xx);
            return {x, xy / x, xz / x};
        }
        if (yy > zz) {
            if (yy < eps) {
                return {r, 0.0, r};
            }
            const double y = std::sqrt(yy);
            return {xy / y, y, yz / y};
        }
        if (zz < eps) {
            return {r, r, 0.0};
        }
        const double z = std::sqrt(zz);
        return {xz / z, yz / z, z};
    }
    // For a rotation this difference is 2 sin(angle) times the axis. A quarter turn about z has
    // m10 = 1 and m01 = -1, so d = (0, 0, 2) and the result is (0, 0, 1).
    const CVector3D d(m21 - m12, m02 - m20, m10 - m01);
    double n = d.Length();
    if (std::fabs(n) < eps) {
        n = 1.0;
    }
    return d / n;
}

IVector3D* CRotation3D::GetAngles() const {
    return newVector(angles());
}

double CRotation3D::GetAngle() const {
    // Clamped: rounding noise in a valid rotation can push the cosine just beyond [-1, 1], and
    // acos would then give NaN instead of 0 or pi.
    const double cosine = (row(0).x + row(1).y + row(2).z - 1.0) * 0.5;
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

IVector3D* CRotation3D::GetAxis() const {
    return newVector(axis());
}

IVector3D* CRotation3D::GetRow0() const {
    return newVector(row(0));
}

IVector3D* CRotation3D::GetRow1() const {
    return newVector(row(1));
}

IVector3D* CRotation3D::GetRow2() const {
    return newVector(row(2));
}

IVector3D* CRotation3D::InverseRotateNegated(const IVector3D* v) const {
    if (v == nullptr) {
        return nullptr;
    }
    // The transpose of a rotation is its inverse, which this relies on. With a quarter turn about
    // z and v = (10, 0, 0) the result is (0, 10, 0).
    return newVector(transposed() * -CVector3D(v->GetX(), v->GetY(), v->GetZ()));
}

void CRotation3D::Release() {
    // Valid only for an object made with new, and the pointer is dead afterwards; a local or
    // member rotation must not be released.
    delete this;
}

BOOL CRotation3D::SetAngles(const IVector3D* angles) {
    if (angles == nullptr) {
        return FALSE;
    }
    // The base assignment is named because the one in CRotation3D hides it and takes no plain
    // matrix.
    CMatrix3Dx3D::operator=(threeAngleMatrix(angles->GetX(), angles->GetY(), angles->GetZ()));
    return TRUE;
}

void CRotation3D::SetAxisAngle(double x, double y, double z, double angle) {
    CMatrix3Dx3D::operator=(axisAngleMatrix({x, y, z}, angle));
}

} // namespace Geometry
