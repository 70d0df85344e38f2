// Property tests: CRotation3D against Eigen's rotations over random rotations (fixed seed).
#include "geometry/math/CRotation3D.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace Geometry {
namespace {

using std::numbers::pi;
// ASSERT macros end a test at its first failing round, so the values streamed with them are what
// identifies the bad input.
constexpr int kRounds = 500;

// Fills the target row by row, so element (i, j) keeps its place and a transposed rotation cannot
// pass unnoticed.
Eigen::Matrix3d toEigen(const CMatrix3Dx3D& m) {
    Eigen::Matrix3d e;
    for (int i = 0; i < 3; ++i) {
        e.row(i) << m.row(i).x, m.row(i).y, m.row(i).z;
    }
    return e;
}

Eigen::Vector3d toEigen(const CVector3D& v) {
    return {v.x, v.y, v.z};
}

// gtest builds a new fixture for each test, so every test starts from the same seed and its values
// do not depend on which tests ran before.
class RandomRotations : public testing::Test {
protected:
    double uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(m_rng);
    }
    Eigen::Vector3d unitAxis() {
        // Three independent normal draws favour no direction; uniform components would crowd
        // towards the corners of a cube. Very short vectors are redrawn so that normalising never
        // divides by almost zero.
        std::normal_distribution<double> normal;
        Eigen::Vector3d v;
        do {
            v = {normal(m_rng), normal(m_rng), normal(m_rng)};
        } while (v.norm() < 1e-3);
        return v.normalized();
    }

private:
    std::mt19937_64 m_rng{20261217};
};

TEST_F(RandomRotations, ThreeAnglesAreTheTransposedZyxProduct) {
    for (int round = 0; round < kRounds; ++round) {
        const double a = uniform(-pi, pi), b = uniform(-pi, pi), c = uniform(-pi, pi);
        // Here b may pass pi/2, because comparing matrices does not need the three angles to be
        // unique.
        const Eigen::Matrix3d expected =
            (Eigen::AngleAxisd(a, Eigen::Vector3d::UnitZ()) * Eigen::AngleAxisd(b, Eigen::Vector3d::UnitY()) *
             Eigen::AngleAxisd(c, Eigen::Vector3d::UnitX()))
                .toRotationMatrix()
                .transpose();
        ASSERT_TRUE(toEigen(CRotation3D(a, b, c)).isApprox(expected, 1e-12)) << a << ", " << b << ", " << c;
    }
}

TEST_F(RandomRotations, AxisAngleMatchesEigen) {
    for (int round = 0; round < kRounds; ++round) {
        // The length varies from 0.1 to 10 to show that the constructor normalises its axis; Eigen
        // expects a unit axis, hence normalized() below.
        const Eigen::Vector3d axis = unitAxis() * uniform(0.1, 10.0);
        const double angle = uniform(-2 * pi, 2 * pi);
        const Eigen::Matrix3d expected = Eigen::AngleAxisd(angle, axis.normalized()).toRotationMatrix();
        const CRotation3D r(CVector3D(axis.x(), axis.y(), axis.z()), angle);
        ASSERT_TRUE(toEigen(r).isApprox(expected, 1e-12)) << axis.transpose() << ", " << angle;
        const Eigen::Vector3d v(uniform(-100, 100), uniform(-100, 100), uniform(-100, 100));
        const CVector3D rotated = r * CVector3D(v.x(), v.y(), v.z());
        ASSERT_TRUE(toEigen(rotated).isApprox(expected * v, 1e-12));
    }
}

TEST_F(RandomRotations, AnglesRoundTrip) {
    for (int round = 0; round < kRounds; ++round) {
        // At b = pi/2 or -pi/2 the cosine of b vanishes and a and c turn about the same line, so
        // they could not be told apart. The margin of 1e-3 keeps the triple unique.
        const double a = uniform(-pi, pi), b = uniform(-pi / 2 + 1e-3, pi / 2 - 1e-3);
        const double c = uniform(-pi, pi);
        const CVector3D angles = CRotation3D(a, b, c).angles();
        ASSERT_NEAR(angles.x, a, 1e-9);
        ASSERT_NEAR(angles.y, b, 1e-9);
        ASSERT_NEAR(angles.z, c, 1e-9);
    }
}

TEST_F(RandomRotations, AxisAndAngleMatchEigen) {
    for (int round = 0; round < kRounds; ++round) {
        // Away from 0 and pi, where the axis comes from the skew-symmetric part.
        const Eigen::Matrix3d m = Eigen::AngleAxisd(uniform(0.01, pi - 0.01), unitAxis()).toRotationMatrix();
        const Eigen::AngleAxisd expected(m);
        const CRotation3D r(CMatrix3Dx3D({m(0, 0), m(0, 1), m(0, 2)}, {m(1, 0), m(1, 1), m(1, 2)},
                                         {m(2, 0), m(2, 1), m(2, 2)}));
        ASSERT_NEAR(r.GetAngle(), expected.angle(), 1e-7);
        ASSERT_TRUE(toEigen(r.axis()).isApprox(expected.axis(), 1e-9));
    }
}

TEST_F(RandomRotations, HalfTurnsGiveTheAxisUpToItsSign) {
    for (int round = 0; round < kRounds; ++round) {
        const Eigen::Vector3d axis = unitAxis();
        const CRotation3D r(CVector3D(axis.x(), axis.y(), axis.z()), pi);
        const Eigen::Vector3d found = toEigen(r.axis());
        // Half turns about axis and -axis are the same matrix, so the dot product may be 1 or -1.
        // The length is checked separately because a longer, tilted vector could also reach 1.
        ASSERT_NEAR(std::fabs(found.dot(axis)), 1.0, 1e-9) << axis.transpose();
        ASSERT_NEAR(found.norm(), 1.0, 1e-9);
        // The cosine is flat near pi: an error of 1e-16 in it moves the angle by about sqrt(2e-16)
        // = 1.4e-8, so this tolerance is wider than that of the axis.
        ASSERT_NEAR(r.GetAngle(), pi, 1e-7);
    }
}

TEST_F(RandomRotations, InverseRotateNegatedInvertsThePose) {
    for (int round = 0; round < kRounds; ++round) {
        const CRotation3D r(uniform(-pi, pi), uniform(-pi, pi), uniform(-pi, pi));
        const CVector3D t(uniform(-1000, 1000), uniform(-1000, 1000), uniform(-1000, 1000));
        IVector3D* inverse = r.InverseRotateNegated(&t);
        ASSERT_NE(inverse, nullptr);
        // Solves R * x + t = 0, using that the transpose of a rotation is its inverse.
        const Eigen::Vector3d expected = -(toEigen(r).transpose() * toEigen(t));
        // EXPECT rather than ASSERT, because a failed ASSERT would return before the Release
        // below.
        EXPECT_TRUE(
            Eigen::Vector3d(inverse->GetX(), inverse->GetY(), inverse->GetZ()).isApprox(expected, 1e-12));
        inverse->Release();
    }
}

} // namespace
} // namespace Geometry
