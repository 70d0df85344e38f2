#include "pointcloud/conversion/PointTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tvx {
namespace {

TEST(PointTransform, QuaternionToMatrix) {
    struct Case {
        const char* name;
        tvxE57Pose pose;
        double x, y, z;    // input point
        double ex, ey, ez; // expected, computed by hand
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {"identity keeps the point", {{1, 0, 0, 0}, 0, 0, 0}, 1.5, -2, 3, 1.5, -2, 3},
        {"translation only", {{1, 0, 0, 0}, 10, 20, 30}, 1, 2, 3, 11, 22, 33},
        {"90 degrees about z", {{h, 0, 0, h}, 0, 0, 0}, 1, 0, 0, 0, 1, 0},
        {"180 degrees about x", {{0, 1, 0, 0}, 0, 0, 0}, 0, 1, 1, 0, -1, -1},
        // Not normalised: w = 2 gives columns of length 4, each divided by its length.
        {"unnormalised identity", {{2, 0, 0, 0}, 0, 0, 1}, 1, 2, 3, 1, 2, 4},
        // All zero: no column exceeds 1e-6, the matrix stays zero and only t remains.
        {"zero quaternion", {{0, 0, 0, 0}, 5, 6, 7}, 1, 2, 3, 5, 6, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tvxE57Point p;
        TransformPoint(c.x, c.y, c.z, 1, 2, 3, QuaternionToMatrix(c.pose), p);
        EXPECT_NEAR(p.x, c.ex, 1e-12);
        EXPECT_NEAR(p.y, c.ey, 1e-12);
        EXPECT_NEAR(p.z, c.ez, 1e-12);
        EXPECT_EQ(p.red, 1);
        EXPECT_EQ(p.blue, 3);
        EXPECT_EQ(p.tag, 0x11);
    }
}

TEST(PointTransform, SphericalToCartesian) {
    const auto a = SphericalToCartesian(2, 0, 0);
    EXPECT_DOUBLE_EQ(a.x, 2);
    EXPECT_DOUBLE_EQ(a.y, 0);
    const auto b = SphericalToCartesian(2, std::numbers::pi / 2, 0);
    EXPECT_NEAR(b.x, 0, 1e-15);
    EXPECT_DOUBLE_EQ(b.y, 2);
    const auto c = SphericalToCartesian(2, 0, std::numbers::pi / 6); // 30 degrees up
    EXPECT_DOUBLE_EQ(c.x, 2 * std::cos(std::numbers::pi / 6));
    EXPECT_DOUBLE_EQ(c.z, 1);
    // Range times the azimuth's cosine first, then the elevation's: exact to the last bit.
    const auto d = SphericalToCartesian(7.3, 1.1, -0.7);
    EXPECT_EQ(d.x, 0x1.442bbea50c3cfp+1);
    EXPECT_EQ(d.y, 0x1.3e757c8629267p+2);
}

TEST(PointTransform, SetIdentity) {
    ScanTransform t = QuaternionToMatrix({{0, 0, 0, 1}, 1, 2, 3});
    SetIdentity(t);
    tvxE57Point p;
    TransformPoint(4, 5, 6, 0, 0, 0, t, p);
    EXPECT_EQ(p.x, 4);
    EXPECT_EQ(p.y, 5);
    EXPECT_EQ(p.z, 6);
}

} // namespace
} // namespace tvx
