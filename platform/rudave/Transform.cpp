/*
 * Converts rigid transforms to and from angles, joint parameters and the angle-axis form, repairs
 * skewed rotations and archives the matrix. The local helpers each start from the identity and
 * fill in one elementary rotation or shift, which SetHayatiRoberts multiplies together.
 * GetRotation is the length of the angle-axis vector.
 */
#include "platform/rudave/Transform.h"

#include "platform/mfc/CArchive.h"
#include "platform/rudave/Angles.h"

#include <algorithm>
#include <cmath>

using rudave::kRadToDeg;
using rudave::SinCosDeg;

namespace {

// Right-handed: at 90 degrees the second column becomes (0, 0, 1), so y turns onto z.
Transform rotX(double deg) {
    Transform t;
    double s = 0, c = 0;
    SinCosDeg(deg, s, c);
    t.M[1][1] = c;
    t.M[1][2] = -s;
    t.M[2][1] = s;
    t.M[2][2] = c;
    return t;
}

// The minus sign sits below the diagonal here, unlike in rotX, because a positive turn about y
// takes z onto x.
Transform rotY(double deg) {
    Transform t;
    double s = 0, c = 0;
    SinCosDeg(deg, s, c);
    t.M[0][0] = c;
    t.M[0][2] = s;
    t.M[2][0] = -s;
    t.M[2][2] = c;
    return t;
}

Transform translation(double x, double y, double z) {
    Transform t;
    t.SetTranslation({x, y, z});
    return t;
}

// 180 for an angle that rounds to -180, so that the half-open range holds; -0 as 0.
double halfOpen(double deg) {
    return deg <= -180.0 ? 180.0 : deg + 0.0;
}

} // namespace

Transform::Transform(double rx, double ry, double rz, double x, double y, double z) {
    SetTranslationRotation({x, y, z}, {rx, ry, rz});
}

void Transform::GetTranslationRotation(Vector& t, Vector& a) const {
    t = GetTranslation();
    // The first column is (cos Rz·cos Ry, sin Rz·cos Ry, -sin Ry), so this is the size of cos Ry.
    // Being non-negative, it keeps Ry within -90..90.
    const double cosY = std::hypot(M[0][0], M[1][0]);
    a.y = std::atan2(-M[2][0], cosY) * kRadToDeg + 0.0;
    // At Ry = ±90 the Rx and Rz turns share one axis and cannot be told apart. With Rx = 30, Ry =
    // 90, Rz = 50 the elements are M[0][1] = -sin 20 and M[1][1] = cos 20, which gives Rx = 0 and
    // Rz = 20 for the same matrix.
    if (cosY < 1e-12) {
        a.x = 0.0;
        a.z = halfOpen(std::atan2(-M[0][1], M[1][1]) * kRadToDeg);
    } else {
        // Both arguments carry the factor cos Ry, which is positive here and cancels in atan2; the
        // same holds for Rz below.
        a.x = halfOpen(std::atan2(M[2][1], M[2][2]) * kRadToDeg);
        a.z = halfOpen(std::atan2(M[1][0], M[0][0]) * kRadToDeg);
    }
}

void Transform::SetHayatiRoberts(double alpha, double beta, double l, double m, double theta) {
    Transform zStep;
    // With alpha and a zero the Denavit-Hartenberg form shrinks to RotZ(theta)·TransZ(m), the last
    // two factors needed.
    zStep.SetDenavitHartenberg(0.0, 0.0, m, theta);
    *this = rotX(alpha) * rotY(beta) * translation(l, 0.0, 0.0) * zStep;
}

// The first column keeps its direction, the second loses its part along the first, and the third
// is computed anew, its old value ignored. Columns (2, 0, 0) and (1, 3, 0) become (1, 0, 0) and
// (0, 1, 0), with (0, 0, 1) as the third.
void Transform::GramSchmidt() {
    double x[3] = {M[0][0], M[1][0], M[2][0]};
    double y[3] = {M[0][1], M[1][1], M[2][1]};
    const double xLength = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    if (xLength > 0.0) {
        const double inverse = 1.0 / xLength;
        for (double& v : x) {
            v *= inverse;
        }
    }
    // This projection needs x at unit length already, so the order of the steps matters.
    const double along = x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
    for (int r = 0; r < 3; ++r) {
        y[r] -= x[r] * along;
    }
    const double yLength = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
    if (yLength > 0.0) {
        const double inverse = 1.0 / yLength;
        for (double& v : y) {
            v *= inverse;
        }
    }
    const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    for (int r = 0; r < 3; ++r) {
        M[r][0] = x[r];
        M[r][1] = y[r];
        M[r][2] = z[r];
    }
}

Vector Transform::GetRotationDeltasAsAngleAxisDeg() const {
    // The quaternion by the largest of its four squared components, which keeps it exact near 180.
    const double trace = M[0][0] + M[1][1] + M[2][2];
    double w = 0, x = 0, y = 0, z = 0;
    // For a rotation 4w² = 1 + trace and 4x² = 1 + 2·M[0][0] - trace, so w is the largest when the
    // trace is no less than any diagonal element. In each branch s is four times the chosen
    // component, which keeps the divisor well away from zero. A half turn about x has the diagonal
    // (1, -1, -1): the second branch gives s = 4, x = 1, w = 0.
    if (trace >= M[0][0] && trace >= M[1][1] && trace >= M[2][2]) {
        const double s = std::sqrt(1.0 + trace) * 2.0;
        w = s / 4.0;
        x = (M[2][1] - M[1][2]) / s;
        y = (M[0][2] - M[2][0]) / s;
        z = (M[1][0] - M[0][1]) / s;
    } else if (M[0][0] >= M[1][1] && M[0][0] >= M[2][2]) {
        const double s = std::sqrt(1.0 + M[0][0] - M[1][1] - M[2][2]) * 2.0;
        w = (M[2][1] - M[1][2]) / s;
        x = s / 4.0;
        y = (M[0][1] + M[1][0]) / s;
        z = (M[0][2] + M[2][0]) / s;
    } else if (M[1][1] >= M[2][2]) {
        const double s = std::sqrt(1.0 + M[1][1] - M[0][0] - M[2][2]) * 2.0;
        w = (M[0][2] - M[2][0]) / s;
        x = (M[0][1] + M[1][0]) / s;
        y = s / 4.0;
        z = (M[1][2] + M[2][1]) / s;
    } else {
        const double s = std::sqrt(1.0 + M[2][2] - M[0][0] - M[1][1]) * 2.0;
        w = (M[1][0] - M[0][1]) / s;
        x = (M[0][2] + M[2][0]) / s;
        y = (M[1][2] + M[2][1]) / s;
        z = s / 4.0;
    }
    // A quaternion and its negative are the same rotation; taking w >= 0 picks the turn of at most
    // 180 degrees.
    if (w < 0.0) {
        w = -w;
        x = -x;
        y = -y;
        z = -z;
    }
    Vector axis{x, y, z};
    const double sinHalf = axis.Length();
    // Without a turn there is no axis, and the division below would be 0/0.
    if (sinHalf == 0.0) {
        return {};
    }
    // The vector's length is the sine of half the angle, so dividing by it leaves a unit axis.
    // Using atan2 keeps small angles accurate, where an arccosine of w would lose digits.
    return axis * (2.0 * std::atan2(sinHalf, w) * kRadToDeg / sinHalf);
}

double Transform::GetRotation() const {
    return GetRotationDeltasAsAngleAxisDeg().Length();
}

bool Transform::operator==(const Transform& o) const {
    // Compares all 16 elements exactly, without the tolerance that Vector's comparison has.
    return std::equal(&M[0][0], &M[0][0] + 16, &o.M[0][0]);
}

void Transform::Serialize(CArchive& ar) {
    for (auto& row : M) {
        for (double& value : row) {
            if (ar.IsStoring()) {
                ar << value;
            } else {
                ar >> value;
            }
        }
    }
}
