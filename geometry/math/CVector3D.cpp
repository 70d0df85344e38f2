/*
 * Destroys heap-made vectors, compares two by the length of their difference rather than bit by
 * bit, and prints one as (x, y, z).
 */
#include "geometry/math/CVector3D.h"

#include <cmath>
#include <ostream>

namespace Geometry {

namespace {
constexpr double kEqualDistance = 1e-9;
} // namespace

void CVector3D::Release() {
    delete this;
}

bool operator==(const CVector3D& a, const CVector3D& b) {
    return (a + -b).Length() < kEqualDistance;
}

std::ostream& operator<<(std::ostream& out, const CVector3D& v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

} // namespace Geometry
