// A 3D vector of doubles: a plain value, also handed to outside callers as IVector3D.
#pragma once

#include "geometry/math/IVector3D.h"

#include <cmath>
#include <iosfwd>

namespace Geometry {

class CVector3D final : public IVector3D {
public:
    // (0, 0, 0)
    CVector3D() = default;
    CVector3D(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}
    CVector3D(const CVector3D&) = default;
    CVector3D& operator=(const CVector3D&) = default;
    ~CVector3D() = default;

    double Length() const override { return std::sqrt(x * x + y * y + z * z); }
    double GetX() const override { return x; }
    double GetY() const override { return y; }
    double GetZ() const override { return z; }
    void Release() override;
    void SetX(double value) override { x = value; }
    void SetY(double value) override { y = value; }
    void SetZ(double value) override { z = value; }

    // Multiplies each component by 1 / s (computed once). No test for s = 0.
    CVector3D& operator/=(double s) {
        const double r = 1.0 / s;
        x *= r;
        y *= r;
        z *= r;
        return *this;
    }

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline CVector3D operator+(const CVector3D& a, const CVector3D& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline CVector3D operator-(const CVector3D& a) {
    return {-a.x, -a.y, -a.z};
}

inline CVector3D operator*(const CVector3D& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}

// Multiplies each component by 1 / s (computed once). No test for s = 0.
inline CVector3D operator/(const CVector3D& a, double s) {
    CVector3D result = a;
    result /= s;
    return result;
}
// True when |a - b| < 1e-9; false when a component is not a number. Callers rely on this
// tolerance (a line whose ends compare equal is refused), so == is not exact here.
bool operator==(const CVector3D& a, const CVector3D& b);

std::ostream& operator<<(std::ostream& out, const CVector3D& v);

} // namespace Geometry
