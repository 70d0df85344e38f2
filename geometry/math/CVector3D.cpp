#include "geometry/math/CVector3D.h"

#include <cmath>
#include <ostream>

namespace Geometry {

namespace {
constexpr double kEqualDistance = 1e-9;
} // namespace

double CVector3D::Length() const {
    return std::sqrt(x * x + y * y + z * z);
}

void CVector3D::Release() {
    delete this;
}

CVector3D& CVector3D::operator/=(double s) {
    const double r = 1.0 / s;
    x *= r;
    y *= r;
    z *= r;
    return *this;
}

CVector3D operator+(const CVector3D& a, const CVector3D& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

CVector3D operator-(const CVector3D& a) {
    return {-a.x, -a.y, -a.z};
}

CVector3D operator*(const CVector3D& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}

CVector3D operator/(const CVector3D& a, double s) {
    CVector3D result = a;
    result /= s;
    return result;
}

bool operator==(const CVector3D& a, const CVector3D& b) {
    return (a + -b).Length() < kEqualDistance;
}

std::ostream& operator<<(std::ostream& out, const CVector3D& v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

} // namespace Geometry
