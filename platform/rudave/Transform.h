// A rigid 4x4 homogeneous transform M[row][col]: p' = R·p + t. `a * b` applies b first
// (aFromB * bFromC = aFromC); default-constructed it is the identity.
// Angle triples (Rx, Ry, Rz) in degrees mean R = Rz·Ry·Rx.
// Archive record: the 16 doubles row by row.
#pragma once

#include "platform/rudave/Vector.h"

class CArchive;

class Transform {
public:
    Transform() = default;
    // Rotation from the angle triple, then the translation.
    Transform(double rx, double ry, double rz, double x, double y, double z);

    void SetIdentity();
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
    void SetTranslationRotation(const Vector& t, const Vector& anglesDeg);
    // Ry in [-90, 90], Rx and Rz in (-180, 180]; at Ry = ±90 Rx is 0 and Rz takes the turn.
    void GetTranslationRotation(Vector& t, Vector& anglesDeg) const;

    // RotX(alpha)·TransX(a)·RotZ(theta)·TransZ(d) (the modified Denavit-Hartenberg form).
    void SetDenavitHartenberg(double alpha, double a, double d, double theta);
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
};
