/*
 * Pins down the matrix layout: zero by default, rows applied to column vectors, indices swapped by
 * the transpose. Components are compared one by one because == on CVector3D would accept a small
 * difference.
 */
#include "geometry/math/CMatrix3Dx3D.h"

#include <gtest/gtest.h>

namespace Geometry {
namespace {

void expectExactly(const CVector3D& v, double x, double y, double z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

TEST(CMatrix3Dx3D, DefaultIsZero) {
    const CMatrix3Dx3D m;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expectExactly(m.row(i), 0.0, 0.0, 0.0);
    }
}

TEST(CMatrix3Dx3D, ActsOnColumnVectors) {
    // With rows and columns mixed up the product would be (-6, -6, -7), so this matrix tells the
    // two conventions apart.
    const CMatrix3Dx3D m({1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}, {7.0, 8.0, 10.0});
    // (1*1 + 2*0 + 3*-1, 4*1 + 5*0 + 6*-1, 7*1 + 8*0 + 10*-1)
    expectExactly(m * CVector3D(1.0, 0.0, -1.0), -2.0, -2.0, -3.0);
}

TEST(CMatrix3Dx3D, TransposeSwapsRowsAndColumns) {
    const CMatrix3Dx3D t = CMatrix3Dx3D({1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}, {7.0, 8.0, 9.0}).transposed();
    expectExactly(t.row(0), 1.0, 4.0, 7.0);
    expectExactly(t.row(1), 2.0, 5.0, 8.0);
    expectExactly(t.row(2), 3.0, 6.0, 9.0);
}

} // namespace
} // namespace Geometry
