/*
 * Checks that a scan's rotation matrix and translation become the expected quaternion pose. The
 * matrices are picked by their trace and their largest diagonal entry, so that together they reach
 * the branches named in the cases; a second test follows the translation alone.
 */
#include "ptx/MatrixToQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tvx::test {
namespace {

ScanTransform Rotation(const double (&r)[3][3]) {
    ScanTransform transform;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            transform.r[i][j] = r[i][j];
        }
    }
    return transform;
}

// 120 degrees about x has the diagonal 1, -0.5, -0.5: the trace is 0, not positive, and r00 is the
// largest. Half the angle is 60 degrees, so w is 0.5 and x is s. About (1, 1, 1) the diagonal is
// 0, 0, 0, a tie.
TEST(MatrixToQuaternion, EveryBranch) {
    struct Case {
        const char* name;
        double r[3][3];
        tvxE57Quaternion q;
    };
    const double h = std::sqrt(0.5);
    const double s = std::sqrt(3.0) / 2; // sin 60°, and sin 120°
    const Case cases[] = {
        {"positive trace: identity", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 0, 0, 0}},
        {"positive trace: 90 degrees about z", {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {h, 0, 0, h}},
        {"r00 largest: 180 degrees about x", {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 1, 0, 0}},
        {"r00 largest: 120 degrees about x", {{1, 0, 0}, {0, -0.5, -s}, {0, s, -0.5}}, {0.5, s, 0, 0}},
        {"r11 largest: 180 degrees about y", {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0, 0, 1, 0}},
        {"r11 largest: 120 degrees about y", {{-0.5, 0, s}, {0, 1, 0}, {-s, 0, -0.5}}, {0.5, 0, s, 0}},
        {"else: 180 degrees about z", {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {0, 0, 0, 1}},
        {"else: 120 degrees about (1, 1, 1)", {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {0.5, 0.5, 0.5, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tvxE57Pose pose = MatrixToQuaternion(Rotation(c.r));
        // q and -q are the same rotation, but the sign is fixed here: no case expects a negative
        // component.
        EXPECT_NEAR(pose.rotation.w, c.q.w, 1e-15);
        EXPECT_NEAR(pose.rotation.x, c.q.x, 1e-15);
        EXPECT_NEAR(pose.rotation.y, c.q.y, 1e-15);
        EXPECT_NEAR(pose.rotation.z, c.q.z, 1e-15);
    }
}

TEST(MatrixToQuaternion, TranslationIsT) {
    ScanTransform transform;
    transform.t[0] = 1.5;
    transform.t[1] = -2;
    transform.t[2] = 1e6;
    const tvxE57Pose pose = MatrixToQuaternion(transform);
    EXPECT_EQ(pose.translationX, 1.5);
    EXPECT_EQ(pose.translationY, -2);
    EXPECT_EQ(pose.translationZ, 1e6);
}

} // namespace
} // namespace tvx::test
