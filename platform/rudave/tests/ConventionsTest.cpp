/*
 * Pins down the conventions of the transform and angle code: degrees, the order of factors, the
 * meaning of angle triples and the ranges of returned angles. Random inputs are compared with
 * closed formulas and with KDL, which works in radians, so angles are converted at each KDL call.
 * Fixed tables cover the places where formulas break down, such as right angles, half turns and
 * gimbal lock. The random engines have fixed seeds, so a failing case comes back on the next run.
 */
#include "platform/rudave/Angles.h"
#include "platform/rudave/Transform.h"

#include <gtest/gtest.h>
#include <kdl/frames.hpp>

#include <cmath>
#include <random>

namespace {

using rudave::kDegToRad;

// Compares the bottom row as well, so a result that is no longer a rigid transform fails too.
void expectNear(const Transform& a, const Transform& b, double tolerance) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(a.M[r][c], b.M[r][c], tolerance) << "row " << r << " col " << c;
        }
    }
}

// KDL keeps rotation and position apart, so column 3 is held against p; a frame has no bottom row
// to compare.
void expectNearKdl(const Transform& a, const KDL::Frame& f, double tolerance) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(a.M[r][c], f.M(r, c), tolerance);
        }
        EXPECT_NEAR(a.M[r][3], f.p(r), tolerance);
    }
}

TEST(Conventions, DenavitHartenbergIsTheClosedFormAndCraigsModifiedForm) {
    std::mt19937 random(25);
    std::uniform_real_distribution<double> angle(-180.0, 180.0), length(-1000.0, 1000.0);
    for (int i = 0; i < 200; ++i) {
        const double alpha = angle(random), a = length(random), d = length(random), theta = angle(random);
        Transform t;
        t.SetDenavitHartenberg(alpha, a, d, theta);
        const double ca = std::cos(alpha * kDegToRad), sa = std::sin(alpha * kDegToRad);
        const double ct = std::cos(theta * kDegToRad), st = std::sin(theta * kDegToRad);
        // The translation column is (a, -sin(alpha) * d, cos(alpha) * d). With alpha 0 it is (a,
        // 0, d), with alpha 90 it is (a, -d, 0): d runs along the z axis already tilted by alpha.
        const double rows[3][4] = {
            {ct, -st, 0, a}, {st * ca, ct * ca, -sa, -sa * d}, {st * sa, ct * sa, ca, ca * d}};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_NEAR(t.M[r][c], rows[r][c], 1e-9);
            }
        }
        // KDL takes a before alpha, the reverse of SetDenavitHartenberg.
        expectNearKdl(t, KDL::Frame::DH_Craig1989(a, alpha * kDegToRad, d, theta * kDegToRad), 1e-9);
        Transform hr;
        // With beta, the second argument, at 0 the Hayati-Roberts form must reduce to the
        // Denavit-Hartenberg one.
        hr.SetHayatiRoberts(alpha, 0.0, a, d, theta);
        expectNear(hr, t, 1e-9);
    }
}

TEST(Conventions, HayatiRobertsTurnsBetaAboutTheRotatedY) {
    Transform hr;
    hr.SetHayatiRoberts(0.0, 90.0, 100.0, 0.0, 0.0);
    // RotY(90) carries the x step onto -z.
    EXPECT_EQ(hr.GetTranslation(), Vector(0.0, 0.0, -100.0));
}

TEST(Conventions, AngleTriplesRoundTripAndMatchRpy) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> angle(-180.0, 180.0), tilt(-90.0, 90.0);
    for (int i = 0; i < 10000; ++i) {
        const double rx = angle(random), rz = angle(random);
        // Every hundredth pass sits exactly on gimbal lock, which random tilts would hardly ever
        // hit: i = 0 gives 90, i = 100 gives -90, i = 200 gives 90 again.
        const double ry = i % 100 == 0 ? (i % 200 == 0 ? 90.0 : -90.0) : tilt(random);
        Transform t;
        t.SetRotation({rx, ry, rz});
        const KDL::Rotation rpy = KDL::Rotation::RPY(rx * kDegToRad, ry * kDegToRad, rz * kDegToRad);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                ASSERT_NEAR(t.M[r][c], rpy(r, c), 1e-12);
            }
        }
        Vector translation, angles;
        t.GetTranslationRotation(translation, angles);
        EXPECT_GE(angles.y, -90.0);
        EXPECT_LE(angles.y, 90.0);
        // The bound is strict, so a half turn about x or z must come back as 180 and not as -180.
        EXPECT_GT(angles.x, -180.0);
        EXPECT_GT(angles.z, -180.0);
        Transform again;
        again.SetRotation(angles);
        // The matrices are compared, not the angles: at gimbal lock many triples describe the same
        // rotation, and the one read back need not be the one put in.
        expectNear(again, t, 1e-12);
    }
}

TEST(Conventions, GimbalLockGivesTheTurnToRz) {
    Transform t;
    t.SetRotation({30.0, 90.0, 10.0});
    Vector translation, angles;
    t.GetTranslationRotation(translation, angles);
    EXPECT_EQ(angles.x, 0.0);
    EXPECT_EQ(angles.y, 90.0);
    // At ry = 90 the x and z turns share one axis and only rz - rx counts. With rx set to 0, rz
    // has to be 10 - 30 = -20.
    EXPECT_NEAR(angles.z, -20.0, 1e-9);
}

TEST(Conventions, ProductAppliesTheRightFactorFirstAndInverseUndoes) {
    const Transform aFromB(0.0, 0.0, 90.0, 10.0, 0.0, 0.0);
    const Transform bFromC(0.0, 0.0, 0.0, 1.0, 2.0, 3.0);
    // The offset (1, 2, 3) is first turned by 90 degrees about z to (-2, 1, 3), then moved by 10
    // along x to (8, 1, 3).
    EXPECT_EQ((aFromB * bFromC).GetTranslation(), Vector(8.0, 1.0, 3.0));
    EXPECT_EQ(aFromB * Vector(1.0, 0.0, 0.0), Vector(10.0, 1.0, 0.0));
    expectNear(aFromB * !aFromB, Transform(), 1e-15);
}

// The result is the rotation axis scaled by the angle in degrees. The sine of the angle vanishes
// at both 0 and 180, so an axis found by dividing by it loses its digits there; the table stays
// close to both ends and checks that the sign survives.
TEST(Conventions, AngleAxisNearZeroAndNear180) {
    struct Case {
        Vector angles;
        Vector expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-7, 0, 0}, {1e-7, 0, 0}},
        {{0, 0, 180}, {0, 0, 180}},
        {{0, 179.9999, 0}, {0, 179.9999, 0}},
        {{-179.9999, 0, 0}, {-179.9999, 0, 0}},
        {{0, 0, 45}, {0, 0, 45}},
    };
    for (const Case& c : cases) {
        Transform t;
        t.SetRotation(c.angles);
        const Vector v = t.GetRotationDeltasAsAngleAxisDeg();
        EXPECT_NEAR(v.x, c.expected.x, 1e-9);
        EXPECT_NEAR(v.y, c.expected.y, 1e-9);
        EXPECT_NEAR(v.z, c.expected.z, 1e-9);
        EXPECT_NEAR(t.GetRotation(), c.expected.Length(), 1e-9);
    }
}

TEST(Conventions, NormalizeRestoresAnOrthonormalRotation) {
    Transform t(10, 20, 30, 1, 2, 3);
    // Opposite nudges on two diagonal elements leave the columns neither of unit length nor at
    // right angles to each other.
    t.M[0][0] += 1e-6;
    t.M[1][1] -= 1e-6;
    t.Normalize();
    const Transform product = t * !t;
    expectNear(product, Transform(), 1e-14);
}

TEST(Conventions, DegreeTrigonometryIsExactAtRightAngles) {
    struct Case {
        double degrees, sine, cosine;
    };
    const Case cases[] = {{0, 0, 1},    {90, 1, 0},  {180, 0, -1}, {270, -1, 0},
                          {-90, -1, 0}, {450, 1, 0}, {-360, 0, 1}};
    for (const Case& c : cases) {
        // Compared exactly on purpose: std::cos of 90 degrees converted to radians gives about
        // 6e-17 and not 0. The table also holds angles beyond a full turn, such as 450 = 360 + 90.
        EXPECT_EQ(rudave::SinDeg(c.degrees), c.sine) << c.degrees;
        EXPECT_EQ(rudave::CosDeg(c.degrees), c.cosine) << c.degrees;
    }
    EXPECT_NEAR(rudave::SinDeg(30.0), 0.5, 1e-15);
}

TEST(Conventions, UnwrapRanges) {
    struct Case {
        double in, half, full;
    };
    // The half range excludes -180 and includes 180, so -180 becomes 180. The full range includes
    // 0 and excludes 360, so 360 becomes 0 and -10 becomes 350.
    const Case cases[] = {{0, 0, 0},       {180, 180, 180}, {-180, 180, 180},
                          {350, -10, 350}, {-10, -10, 350}, {540, 180, 180},
                          {360, 0, 0},     {-720, 0, 0},    {190, -170, 190}};
    for (const Case& c : cases) {
        EXPECT_EQ(UnwrapAngle180(c.in), c.half) << c.in;
        EXPECT_EQ(UnwrapAngle360(c.in), c.full) << c.in;
    }
}

} // namespace
