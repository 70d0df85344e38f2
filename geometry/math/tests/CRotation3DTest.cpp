#include "geometry/math/CRotation3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Geometry {
namespace {

constexpr double kPi = std::numbers::pi;
const double kR = 1.0 / std::sqrt(2.0);

// Element-wise comparison within tol (sin and cos of multiples of pi/2 are not exact).
void expectNear(const CMatrix3Dx3D& m, const CMatrix3Dx3D& expected, double tol) {
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(m.row(i).x, expected.row(i).x, tol);
        EXPECT_NEAR(m.row(i).y, expected.row(i).y, tol);
        EXPECT_NEAR(m.row(i).z, expected.row(i).z, tol);
    }
}

void expectNear(const CVector3D& v, const CVector3D& expected, double tol) {
    EXPECT_NEAR(v.x, expected.x, tol) << v << " vs " << expected;
    EXPECT_NEAR(v.y, expected.y, tol) << v << " vs " << expected;
    EXPECT_NEAR(v.z, expected.z, tol) << v << " vs " << expected;
}

// Takes a vector handed out by the interface and releases it.
CVector3D take(IVector3D* v) {
    EXPECT_NE(v, nullptr);
    const CVector3D copy(v->GetX(), v->GetY(), v->GetZ());
    v->Release();
    return copy;
}

const CMatrix3Dx3D kIdentity({1, 0, 0}, {0, 1, 0}, {0, 0, 1});

TEST(CRotation3D, DefaultIsTheIdentity) {
    expectNear(CRotation3D(), kIdentity, 0.0);
}

TEST(CRotation3D, ThreeAngleConstructor) {
    // R(a, b, c) is the transpose of Rz(a) * Ry(b) * Rx(c): each single angle gives the transposed
    // elementary rotation.
    struct Case {
        const char* name;
        double a, b, c;
        CMatrix3Dx3D expected;
    };
    const Case cases[] = {
        {"zero", 0, 0, 0, kIdentity},
        {"a = pi/2 (Rz transposed)", kPi / 2, 0, 0, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
        {"b = pi/2 (Ry transposed)", 0, kPi / 2, 0, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
        {"c = pi/2 (Rx transposed)", 0, 0, kPi / 2, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}},
        // Rx(-pi/2) * Ry(-pi/2) * Rz(-pi/2), multiplied out by hand.
        {"all pi/2", kPi / 2, kPi / 2, kPi / 2, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(CRotation3D(c.a, c.b, c.c), c.expected, 1e-15);
        CRotation3D viaInterface(0.3, 0.2, 0.1);
        const CVector3D angles(c.a, c.b, c.c);
        EXPECT_EQ(viaInterface.SetAngles(&angles), TRUE);
        expectNear(viaInterface, c.expected, 1e-15);
    }
}

TEST(CRotation3D, SetAnglesWithoutArgumentChangesNothing) {
    CRotation3D r(0.3, 0.2, 0.1);
    EXPECT_EQ(r.SetAngles(nullptr), FALSE);
    expectNear(r, CRotation3D(0.3, 0.2, 0.1), 0.0);
}

TEST(CRotation3D, AxisAngleConstructor) {
    struct Case {
        const char* name;
        CVector3D axis;
        double angle;
        CMatrix3Dx3D expected;
    };
    const Case cases[] = {
        {"quarter turn about z", {0, 0, 1}, kPi / 2, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
        {"axis is normalised", {0, 0, 5}, kPi / 2, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
        {"zero axis turns about z", {0, 0, 0}, kPi / 2, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
        {"half turn about x", {1, 0, 0}, kPi, {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
        {"quarter turn about y", {0, 2, 0}, kPi / 2, {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
        // A third of a turn about (1, 1, 1) permutes the axes: x -> y -> z -> x.
        {"third of a turn about (1, 1, 1)", {1, 1, 1}, 2 * kPi / 3, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(CRotation3D(c.axis, c.angle), c.expected, 1e-15);
        CRotation3D viaInterface;
        viaInterface.SetAxisAngle(c.axis.x, c.axis.y, c.axis.z, c.angle);
        expectNear(viaInterface, c.expected, 1e-15);
    }
}

TEST(CRotation3D, MatrixConstructorCopiesTheElements) {
    const CMatrix3Dx3D m({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    expectNear(CRotation3D(m), m, 0.0);
}

TEST(CRotation3D, RowsAreHandedOutAsNewVectors) {
    const CRotation3D r(CMatrix3Dx3D({1, 2, 3}, {4, 5, 6}, {7, 8, 9}));
    expectNear(take(r.GetRow0()), {1, 2, 3}, 0.0);
    expectNear(take(r.GetRow1()), {4, 5, 6}, 0.0);
    expectNear(take(r.GetRow2()), {7, 8, 9}, 0.0);
}

TEST(CRotation3D, AnglesRoundTrip) {
    // a, c in (-pi, pi], b in (-pi/2, pi/2).
    const double cases[][3] = {
        {0, 0, 0}, {0.1, 0.2, 0.3}, {-3.0, 1.5, 3.1}, {kPi, -1.5, -kPi / 2}, {2.5, -0.7, kPi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << ", " << c[1] << ", " << c[2]);
        const CRotation3D r(c[0], c[1], c[2]);
        expectNear(r.angles(), {c[0], c[1], c[2]}, 1e-12);
        expectNear(take(r.GetAngles()), {c[0], c[1], c[2]}, 1e-12);
    }
}

TEST(CRotation3D, AxisAndAngleRoundTrip) {
    struct Case {
        CVector3D unitAxis;
        double angle;
    };
    const Case cases[] = {
        {{0, 0, 1}, 0.5},
        {{1, 0, 0}, 2.0},
        {{0, -1, 0}, 1.0},
        {CVector3D(1, -2, 2) / 3.0, kPi / 2},
        {CVector3D(3, 4, 0) / 5.0, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unitAxis << ", " << c.angle);
        const CRotation3D r(c.unitAxis, c.angle);
        expectNear(take(r.GetAxis()), c.unitAxis, 1e-12);
        EXPECT_NEAR(r.GetAngle(), c.angle, 1e-12);
    }
}

TEST(CRotation3D, AxisOfSymmetricMatrices) {
    // Angle 0 and half turns give symmetric matrices; their axis comes from the diagonal. The last
    // three matrices are no rotations but reach the branches for a vanishing diagonal term.
    struct Case {
        const char* name;
        CMatrix3Dx3D m;
        CVector3D axis;
    };
    const Case cases[] = {
        {"identity", kIdentity, {0, 0, 1}},
        {"small angle counts as identity", CRotation3D(CVector3D(1, 2, 3), 1e-4), {0, 0, 1}},
        {"half turn about x", CRotation3D(CVector3D(1, 0, 0), kPi), {1, 0, 0}},
        {"half turn about y", CRotation3D(CVector3D(0, 1, 0), kPi), {0, 1, 0}},
        {"half turn about z", CRotation3D(CVector3D(0, 0, 1), kPi), {0, 0, 1}},
        {"half turn about (0, 1, 1)", CRotation3D(CVector3D(0, 1, 1), kPi), {0, kR, kR}},
        {"half turn about (1, 2, 2)", CRotation3D(CVector3D(1, 2, 2), kPi), {1.0 / 3, 2.0 / 3, 2.0 / 3}},
        {"largest diagonal x below tolerance", {{-0.9995, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, kR, kR}},
        {"largest diagonal y below tolerance", {{-1, 0, 0}, {0, -0.9995, 0}, {0, 0, -1}}, {kR, 0, kR}},
        {"negated identity", {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {kR, kR, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(take(CRotation3D(c.m).GetAxis()), c.axis, 1e-12);
    }
}

TEST(CRotation3D, AngleOfIdentityAndHalfTurns) {
    EXPECT_EQ(CRotation3D().GetAngle(), 0.0);
    EXPECT_NEAR(CRotation3D(CVector3D(0, 1, 1), kPi).GetAngle(), kPi, 1e-7);
    EXPECT_NEAR(CRotation3D(CVector3D(0, 0, 1), 1e-3).GetAngle(), 1e-3, 1e-9);
}

TEST(CRotation3D, AngleOfATraceJustOutsideTheRangeOfCosine) {
    // Rounding noise can put the trace slightly above 3 or below -1; the angle is then 0 or pi.
    const CRotation3D aboveThree(CMatrix3Dx3D({1 + 1e-15, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    const CRotation3D belowMinusOne(CMatrix3Dx3D({1, 0, 0}, {0, -1 - 1e-15, 0}, {0, 0, -1}));
    EXPECT_EQ(aboveThree.GetAngle(), 0.0);
    EXPECT_EQ(belowMinusOne.GetAngle(), kPi);
}

TEST(CRotation3D, InverseRotateNegated) {
    const CVector3D v(1, 2, 3);
    expectNear(take(CRotation3D().InverseRotateNegated(&v)), {-1, -2, -3}, 0.0);
    // Pose p -> R p + v with R a quarter turn about z; its inverse maps the origin to
    // R^T * (-v) = (-2, 1, -3), and R * (-2, 1, -3) + v = 0.
    expectNear(take(CRotation3D(CVector3D(0, 0, 1), kPi / 2).InverseRotateNegated(&v)), {-2, 1, -3}, 1e-15);
    EXPECT_EQ(CRotation3D().InverseRotateNegated(nullptr), nullptr);
}

TEST(CRotation3D, ReleaseDestroysAHeapRotation) {
    IRotation3D* r = new CRotation3D(0.1, 0.2, 0.3);
    EXPECT_NEAR(r->GetAngle(), CRotation3D(0.1, 0.2, 0.3).GetAngle(), 0.0);
    r->Release(); // LeakSanitizer checks that this destroys it
}

TEST(CRotation3D, RotatesColumnVectors) {
    // A quarter turn about z takes x to y.
    expectNear(CRotation3D(CVector3D(0, 0, 1), kPi / 2) * CVector3D(1, 0, 0), {0, 1, 0}, 1e-15);
}

} // namespace
} // namespace Geometry
