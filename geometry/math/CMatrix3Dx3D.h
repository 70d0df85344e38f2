// A 3x3 matrix of three row vectors. Element m(i, j) is component j (x, y, z) of row i; the
// matrix acts on column vectors: (M * v).x = row 0 . v, and so on.
#pragma once

#include "geometry/math/CVector3D.h"

#include <iosfwd>

namespace Geometry {

class CMatrix3Dx3D {
public:
    // The zero matrix.
    CMatrix3Dx3D() = default;
    CMatrix3Dx3D(const CVector3D& row0, const CVector3D& row1, const CVector3D& row2);

    // Row i, 0 <= i <= 2.
    const CVector3D& row(int i) const;
    CMatrix3Dx3D transposed() const;

    // M * v
    CVector3D operator*(const CVector3D& v) const;

private:
    CVector3D m_rows[3];
};

std::ostream& operator<<(std::ostream& out, const CMatrix3Dx3D& m);

} // namespace Geometry
