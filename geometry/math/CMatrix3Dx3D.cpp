/*
 * Builds, transposes and applies a 3x3 matrix held as three row vectors, where a product takes one
 * dot product per row.
 */
#include "geometry/math/CMatrix3Dx3D.h"

#include <cassert>
#include <ostream>

namespace Geometry {

namespace {
double dot(const CVector3D& a, const CVector3D& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

CMatrix3Dx3D::CMatrix3Dx3D(const CVector3D& row0, const CVector3D& row1, const CVector3D& row2)
    : m_rows{row0, row1, row2} {}

const CVector3D& CMatrix3Dx3D::row(int i) const {
    // Checked only while assert is active; with NDEBUG defined, an index outside 0 to 2 reads
    // beyond the array with undefined behaviour.
    assert(i >= 0 && i < 3);
    return m_rows[i];
}

CMatrix3Dx3D CMatrix3Dx3D::transposed() const {
    const CVector3D& r0 = m_rows[0];
    const CVector3D& r1 = m_rows[1];
    const CVector3D& r2 = m_rows[2];
    return {{r0.x, r1.x, r2.x}, {r0.y, r1.y, r2.y}, {r0.z, r1.z, r2.z}};
}

CVector3D CMatrix3Dx3D::operator*(const CVector3D& v) const {
    return {dot(m_rows[0], v), dot(m_rows[1], v), dot(m_rows[2], v)};
}

std::ostream& operator<<(std::ostream& out, const CMatrix3Dx3D& m) {
    return out << '[' << m.row(0) << ", " << m.row(1) << ", " << m.row(2) << ']';
}

} // namespace Geometry
