// A rigid 4x4 homogeneous transform M[row][col]: p' = R·p + t. `a * b` applies b first
// (aFromB * bFromC = aFromC); default-constructed it is the identity.
// Angle triples (Rx, Ry, Rz) in degrees mean R = Rz·Ry·Rx.
// Archive record: the 16 doubles row by row.
#pragma once

#include "platform/rudave/Angles.h"
#include "platform/rudave/DoublePair.h"
#include "platform/rudave/Vector.h"

#include <cmath>
#include <limits>

class CArchive;

class Transform {
public:
    Transform() = default;
    // Rotation from the angle triple, then the translation.
    Transform(double rx, double ry, double rz, double x, double y, double z);

    void SetIdentity();
    // The identity within 1e-9 in each element.
    bool IsIdentity() const;
    Transform operator*(const Transform& b) const;
    // Maps a point (rotation and translation).
    Vector operator*(const Vector& point) const;
    // Maps a direction (rotation only).
    Vector MultiplyRot(const Vector& direction) const;
    // The rigid inverse.
    Transform operator!() const;

    Vector GetTranslation() const { return {M[0][3], M[1][3], M[2][3]}; }
    void SetTranslation(const Vector& t);
    // Sets the rotation from an angle triple; the translation stays.
    void SetRotation(const Vector& anglesDeg);
    // The same from the sines and cosines of Rx, Ry and Rz.
    void SetRotation(const rudave::SinCos& x, const rudave::SinCos& y, const rudave::SinCos& z);
    // Sets the rotation's columns; the translation stays.
    void SetRotation(const Vector& column1, const Vector& column2, const Vector& column3);
    // The frame's axes as the rotation's columns (the same as the column form of SetRotation).
    void SetAxes(const Vector& x, const Vector& y, const Vector& z) { SetRotation(x, y, z); }
    void SetTranslationRotation(const Vector& t, const Vector& anglesDeg);
    // Replaces the transform by its rigid inverse.
    void Invert() { *this = !*this; }
    // Writes the four rows to the trace sink, each as "%f %f %f %f" after the label.
    void Debug(const char* label) const;
    // Ry in [-90, 90], Rx and Rz in (-180, 180]; at Ry = ±90 Rx is 0 and Rz takes the turn.
    void GetTranslationRotation(Vector& t, Vector& anglesDeg) const;

    // RotX(alpha)·TransX(a)·RotZ(theta)·TransZ(d) (the modified Denavit-Hartenberg form).
    void SetDenavitHartenberg(double alpha, double a, double d, double theta);
    // The same from the sines and cosines of alpha and theta.
    void SetDenavitHartenberg(const rudave::SinCos& alpha, double a, double d, const rudave::SinCos& theta);
    // RotX(alpha)·RotY(beta)·TransX(l)·RotZ(theta)·TransZ(m).
    void SetHayatiRoberts(double alpha, double beta, double l, double m, double theta);

    // Re-orthonormalises the rotation: Gram-Schmidt on the columns, z = x × y.
    void Normalize();
    // The rotation as unit axis times angle in degrees (0..180); zero for the identity.
    Vector GetRotationDeltasAsAngleAxisDeg() const;
    // The rotation angle in degrees (0..180).
    double GetRotation() const;

    bool operator==(const Transform& o) const;

    void Serialize(CArchive& ar);

    double M[4][4] = {{1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}};

private:
    // True when the rotation's columns are unit and perpendicular to the rounding of doubles.
    bool IsOrthonormal() const;
    void GramSchmidt();
};

// The arithmetic that forward kinematics runs for every link, here so that it inlines.

inline void Transform::SetIdentity() {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            M[r][c] = r == c ? 1.0 : 0.0;
        }
    }
}

inline Transform Transform::operator*(const Transform& b) const {
    using rudave::LoadPair;
    using rudave::SplatPair;
    const rudave::DoublePair left[3] = {LoadPair(&b.M[0][0]), LoadPair(&b.M[1][0]), LoadPair(&b.M[2][0])};
    const rudave::DoublePair right[3] = {LoadPair(&b.M[0][2]), LoadPair(&b.M[1][2]), LoadPair(&b.M[2][2])};
    Transform out;
    for (int r = 0; r < 3; ++r) {
        const rudave::DoublePair x = SplatPair(M[r][0]), y = SplatPair(M[r][1]), z = SplatPair(M[r][2]);
        rudave::StorePair(&out.M[r][0], x * left[0] + y * left[1] + z * left[2]);
        rudave::DoublePair last = x * right[0] + y * right[1] + z * right[2];
        last[1] += M[r][3];
        rudave::StorePair(&out.M[r][2], last);
    }
    return out;
}

inline Vector Transform::MultiplyRot(const Vector& d) const {
    return {M[0][0] * d.x + M[0][1] * d.y + M[0][2] * d.z, M[1][0] * d.x + M[1][1] * d.y + M[1][2] * d.z,
            M[2][0] * d.x + M[2][1] * d.y + M[2][2] * d.z};
}

inline Vector Transform::operator*(const Vector& p) const {
    return MultiplyRot(p) + GetTranslation();
}

inline Transform Transform::operator!() const {
    Transform out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out.M[r][c] = M[c][r];
        }
    }
    out.SetTranslation(Vector() - out.MultiplyRot(GetTranslation())); // 0 - 0 is +0, not -0
    return out;
}

inline void Transform::SetTranslation(const Vector& t) {
    M[0][3] = t.x;
    M[1][3] = t.y;
    M[2][3] = t.z;
}

inline void Transform::SetRotation(const Vector& a) {
    rudave::SinCos x, y, z;
    rudave::SinCosDeg(a.x, x.sine, x.cosine);
    rudave::SinCosDeg(a.y, y.sine, y.cosine);
    rudave::SinCosDeg(a.z, z.sine, z.cosine);
    SetRotation(x, y, z);
}

inline void Transform::SetRotation(const rudave::SinCos& x, const rudave::SinCos& y,
                                   const rudave::SinCos& z) {
    const double sx = x.sine, cx = x.cosine, sy = y.sine, cy = y.cosine, sz = z.sine, cz = z.cosine;
    M[0][0] = cz * cy;
    M[0][1] = cz * sy * sx - sz * cx;
    M[0][2] = cz * sy * cx + sz * sx;
    M[1][0] = sz * cy;
    M[1][1] = sz * sy * sx + cz * cx;
    M[1][2] = sz * sy * cx - cz * sx;
    M[2][0] = -sy;
    M[2][1] = cy * sx;
    M[2][2] = cy * cx;
}

inline void Transform::SetTranslationRotation(const Vector& t, const Vector& anglesDeg) {
    SetRotation(anglesDeg);
    SetTranslation(t);
}

inline void Transform::SetDenavitHartenberg(double alpha, double a, double d, double theta) {
    rudave::SinCos alphaSinCos, thetaSinCos;
    rudave::SinCosDeg(alpha, alphaSinCos.sine, alphaSinCos.cosine);
    rudave::SinCosDeg(theta, thetaSinCos.sine, thetaSinCos.cosine);
    SetDenavitHartenberg(alphaSinCos, a, d, thetaSinCos);
}

inline void Transform::SetDenavitHartenberg(const rudave::SinCos& alpha, double a, double d,
                                            const rudave::SinCos& theta) {
    const double sa = alpha.sine, ca = alpha.cosine, st = theta.sine, ct = theta.cosine;
    // Stored in pairs as the product loads them, so that the loads take the stored values at once.
    const rudave::DoublePair rows[4][2] = {{{ct, -st}, {0.0, a}},
                                           {{st * ca, ct * ca}, {-sa, -sa * d}},
                                           {{st * sa, ct * sa}, {ca, ca * d}},
                                           {{0.0, 0.0}, {0.0, 1.0}}};
    for (int r = 0; r < 4; ++r) {
        rudave::StorePair(&M[r][0], rows[r][0]);
        rudave::StorePair(&M[r][2], rows[r][1]);
    }
}

inline bool Transform::IsOrthonormal() const {
    // Of each row, the products of the columns 0·0 and 1·1, 2·2 and 0·1, 0·2 and 1·2, summed row by row.
    const auto products = [this](int k, rudave::DoublePair(&sums)[3]) {
        const rudave::DoublePair first = rudave::LoadPair(&M[k][0]);
        const rudave::DoublePair twoZero = {M[k][2], M[k][0]}, twoOne = {M[k][2], M[k][1]};
        const rudave::DoublePair row[3] = {first * first, twoZero * twoOne,
                                           first * rudave::SplatPair(M[k][2])};
        for (int i = 0; i < 3; ++i) {
            sums[i] = k == 0 ? row[i] : sums[i] + row[i];
        }
    };
    rudave::DoublePair sums[3];
    for (int k = 0; k < 3; ++k) {
        products(k, sums);
    }
    const rudave::DoublePair deviations[3] = {sums[0] - rudave::SplatPair(1.0),
                                              sums[1] - rudave::DoublePair{1.0, 0.0}, sums[2]};
    // Both lanes of every deviation within the rounding (a NaN is not), tested all at once.
    const rudave::DoublePair rounding = rudave::SplatPair(4.0 * std::numeric_limits<double>::epsilon());
    const auto within = [&rounding](const rudave::DoublePair& deviation) {
        return (deviation <= rounding) & (deviation >= -rounding);
    };
    const auto all = within(deviations[0]) & within(deviations[1]) & within(deviations[2]);
    return (all[0] & all[1]) != 0;
}

inline void Transform::Normalize() {
    if (!IsOrthonormal()) { // else Gram-Schmidt would change the last bits at most
        GramSchmidt();
    }
}
