/*
 * Checks a rigid fit over weighted point pairs and a seeded random generator. A fit case adds its
 * pairs, calls Solve, and only then reads the transform and the residuals. Exact data should give
 * back the known transform, and point sets that fix no plane should leave the fit in its starting
 * state. The generator cases run two instances in step, since equal seeds must give equal
 * sequences.
 */
#include "platform/rudave/PointBestFitMatrix.h"
#include "platform/rudave/RandomDataGenerator.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tvx::test {
namespace {

const std::vector<Vector> kPoints = {{0, 0, 0}, {100, 0, 0}, {0, 50, 0}, {10, 20, 30}, {-40, 5, 12}};

TEST(PointBestFitMatrix, RecoversARigidTransformAsUmeyamaDoes) {
    const Transform known(12.0, -30.0, 75.0, 100.0, -20.0, 5.5);
    PointBestFitMatrix fit;
    // Column i of both matrices holds pair i, the pairing umeyama expects. Its last argument,
    // false, leaves out scale, so the reference is rotation and translation only.
    Eigen::Matrix3Xd from(3, kPoints.size());
    Eigen::Matrix3Xd to(3, kPoints.size());
    for (std::size_t i = 0; i < kPoints.size(); ++i) {
        const Vector p1 = known * kPoints[i];
        // The transformed point goes first and its source second: the solved transform carries the
        // second onto the first. Swapped, the fit would return the inverse of known.
        fit.AddPoint(p1, kPoints[i], {1, 1, 1});
        from.col(static_cast<Eigen::Index>(i)) << kPoints[i].x, kPoints[i].y, kPoints[i].z;
        to.col(static_cast<Eigen::Index>(i)) << p1.x, p1.y, p1.z;
    }
    ASSERT_EQ(fit.Solve(), 1);
    const Eigen::Matrix4d reference = Eigen::umeyama(from, to, false);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(fit.GetTransform().M[r][c], known.M[r][c], 1e-9);
            EXPECT_NEAR(fit.GetTransform().M[r][c], reference(r, c), 1e-9);
        }
    }
    DoubleArray residuals;
    fit.GetResiduals(residuals);
    ASSERT_EQ(residuals.GetSize(), kPoints.size());
    EXPECT_LT(residuals.AbsMax(), 1e-9);
}

TEST(PointBestFitMatrix, WeightsPullTheFitAndResidualsMeasureEveryPair) {
    // Three exact pairs and one moved by 1 along z; the moved pair has weight 0: an exact fit.
    PointBestFitMatrix fit;
    for (std::size_t i = 0; i < 4; ++i) {
        fit.AddPoint(kPoints[i], kPoints[i], {1, 2, 3});
    }
    fit.AddPoint(kPoints[4] + Vector(0, 0, 1), kPoints[4], {0, 0, 0});
    ASSERT_EQ(fit.Solve(), 1);
    DoubleArray residuals;
    fit.GetResiduals(residuals);
    ASSERT_EQ(residuals.GetSize(), 5u);
    EXPECT_NEAR(residuals.GetAt(0), 0.0, 1e-9);
    // The residual ignores the weight: the pair that had no pull on the fit still reports its full
    // distance of 1.
    EXPECT_NEAR(residuals.GetAt(4), 1.0, 1e-9);
}

TEST(PointBestFitMatrix, FailsWithoutAPlaneOfFinitePoints) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct Case {
        const char* name;
        std::vector<Vector> points;
    } cases[] = {
        {"none", {}},
        {"two", {{0, 0, 0}, {1, 0, 0}}},
        {"on a line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {-5, -5, -5}}},
        {"one point repeated", {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}},
        {"not a number", {{0, 0, 0}, {1, 0, 0}, {0, nan, 0}}},
        {"infinite", {{0, 0, 0}, {1, 0, 0}, {0, std::numeric_limits<double>::infinity(), 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointBestFitMatrix fit;
        for (const Vector& p : c.points) {
            // Each point is paired with itself, so even a successful fit would give the identity.
            // The return value 0 and the empty residuals are what tell the failure apart.
            fit.AddPoint(p, p, {1, 1, 1});
        }
        EXPECT_EQ(fit.Solve(), 0);
        EXPECT_TRUE(fit.GetTransform() == Transform());
        DoubleArray residuals;
        fit.GetResiduals(residuals);
        EXPECT_EQ(residuals.GetSize(), 0u);
    }
}

TEST(RandomDataGenerator, DrawsInRangeAndRepeatsFromASeed) {
    RandomDataGenerator first;
    RandomDataGenerator second;
    // Both start at the far end of the range, so draws can only move them outward.
    double low = 1.0;
    double high = -1.0;
    for (int i = 0; i < 2000; ++i) {
        const double r = first.Random();
        EXPECT_EQ(r, second.Random()); // the same default seed
        EXPECT_GE(r, 0.0);
        EXPECT_LE(r, 1.0);
        const double b = first.BiPolarRandom();
        // Drawn and dropped to keep the second generator in step; without it the next pass would
        // compare different places in the sequence.
        second.BiPolarRandom();
        EXPECT_GE(b, -1.0);
        EXPECT_LE(b, 1.0);
        low = std::min(low, b);
        high = std::max(high, b);
    }
    EXPECT_LT(low, -0.9);
    EXPECT_GT(high, 0.9);
    first.Seed(42);
    const double a = first.Random();
    first.Seed(42);
    EXPECT_EQ(first.Random(), a);
}

} // namespace
} // namespace tvx::test
