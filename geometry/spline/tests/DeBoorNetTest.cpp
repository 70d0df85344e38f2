// De Boor evaluation against values worked out by hand.
#include "geometry/spline/DeBoorNet.h"

#include "geometry/spline/SplineCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Geometry::Spline {
namespace {

using Points = std::vector<double>;

SplineRecord makeSpline(unsigned degree, const Points& controlPoints, const Points& knots = {}) {
    SplineRecord spline;
    EXPECT_TRUE(createSpline(static_cast<unsigned>(controlPoints.size() / 3), degree, spline).ok());
    spline.controlPoints = controlPoints;
    if (!knots.empty()) {
        const BSplineStatus status = setKnots(spline, knots);
        EXPECT_TRUE(status.ok()) << status.message;
    }
    return spline;
}

void expectResult(const SplineRecord& spline, double u, const Points& expected) {
    SCOPED_TRACE(testing::Message() << "u = " << u);
    DeBoorNet net;
    const BSplineStatus status = evaluate(spline, u, net);
    ASSERT_TRUE(status.ok()) << status.message;
    const std::vector<double> result = net.result();
    ASSERT_EQ(result.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(result[i], expected[i], 1e-12) << "component " << i;
    }
}

// Cubic Bezier P0..P3 (default knots 0, 0, 0, 0, 1, 1, 1, 1).
const Points kBezier = {0, 0, 0, 1, 2, 0, 3, 2, 1, 4, 0, 2};

TEST(DeBoorNet, ClampedCubicIsABezierCurve) {
    const SplineRecord spline = makeSpline(3, kBezier);
    expectResult(spline, 0.0, {0, 0, 0});
    expectResult(spline, 1.0, {4, 0, 2});
    // (P0 + 3 P1 + 3 P2 + P3) / 8
    expectResult(spline, 0.5, {2, 1.5, 0.625});
    // Bernstein weights 27/64, 27/64, 9/64, 1/64
    expectResult(spline, 0.25, {58.0 / 64, 72.0 / 64, 11.0 / 64});
}

TEST(DeBoorNet, KeepsTheWholeNet) {
    // Knots 0, 0, 0, 0, 0.5, 1, 1, 1, 1: five control points of degree 3.
    const SplineRecord spline =
        makeSpline(3, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1});
    struct Case {
        double u;
        unsigned k, s, h, points;
        double usedU;
    };
    const Case cases[] = {
        {0.25, 3, 0, 3, 10, 0.25},  // (h + 1)(h + 2) / 2 points
        {0.5, 4, 1, 2, 6, 0.5},     // one insertion less at a simple knot
        {0.50005, 4, 1, 2, 6, 0.5}, // snapped to the knot
        {1.0, 8, 4, 0, 1, 1.0},     // end of a clamped curve: the last control point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "u = " << c.u);
        DeBoorNet net;
        ASSERT_TRUE(evaluate(spline, c.u, net).ok());
        EXPECT_EQ(net.k, c.k);
        EXPECT_EQ(net.s, c.s);
        EXPECT_EQ(net.h, c.h);
        EXPECT_EQ(net.pointCount(), c.points);
        EXPECT_EQ(net.u, c.usedU);
        EXPECT_EQ(net.dimension, 3u);
    }
}

TEST(DeBoorNet, LinearSplineInterpolatesBetweenControlPoints) {
    // Default knots 0, 0, 0.5, 1, 1.
    const SplineRecord spline = makeSpline(1, {0, 0, 0, 2, 4, 0, 2, 4, 6});
    expectResult(spline, 0.25, {1, 2, 0});
    expectResult(spline, 0.5, {2, 4, 0});
    expectResult(spline, 0.75, {2, 4, 3});
}

TEST(DeBoorNet, UnclampedUniformQuadratic) {
    // Knots 0 .. 6 normalised to k / 6; the domain is [2/6, 4/6]. At a knot the curve passes through
    // the midpoint of two control points, in the middle of a span through (P0 + 6 P1 + P2) / 8.
    const SplineRecord spline = makeSpline(2, {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 2}, {0, 1, 2, 3, 4, 5, 6});
    expectResult(spline, 2.0 / 6, {1, 0, 0});
    expectResult(spline, 2.5 / 6, {1.75, 0.25, 0});
    expectResult(spline, 3.0 / 6, {2, 1, 0});
    expectResult(spline, 4.0 / 6, {1, 2, 1});
}

TEST(DeBoorNet, FullMultiplicityInsideGivesBothLimits) {
    struct Case {
        const char* name;
        unsigned degree;
        Points knots;
    };
    // Six control points P0..P5 = (i, i*i, 0); the break at 0.5 lies between P(k - s) and P(k - s + 1).
    const Points controlPoints = {0, 0, 0, 1, 1, 0, 2, 4, 0, 3, 9, 0, 4, 16, 0, 5, 25, 0};
    const SplineRecord linear =
        makeSpline(1, Points(controlPoints.begin(), controlPoints.begin() + 12), {0, 0, 0.5, 0.5, 1, 1});
    expectResult(linear, 0.5, {1, 1, 0, 2, 4, 0});
    const SplineRecord quadratic = makeSpline(2, controlPoints, {0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1});
    expectResult(quadratic, 0.5, {2, 4, 0, 3, 9, 0});
    expectResult(quadratic, 0.0, {0, 0, 0});
    expectResult(quadratic, 1.0, {5, 25, 0});
}

TEST(DeBoorNet, RationalCurveInHomogeneousCoordinates) {
    // A quarter of the unit circle as a rational quadratic Bezier curve with weights 1, w, 1
    // (w = sqrt(2)/2), evaluated as the plain curve of (w x, w y, w) and divided by w afterwards.
    const double w = std::sqrt(2.0) / 2;
    const SplineRecord spline = makeSpline(2, {1, 0, 1, w, w, w, 0, 1, 1});
    // Halfway: ((1 + 2w) / 4, (1 + 2w) / 4, (2 + 2w) / 4), which projects to (w, w).
    expectResult(spline, 0.5, {(1 + 2 * w) / 4, (1 + 2 * w) / 4, (2 + 2 * w) / 4});
    for (const double u : {0.0, 0.1, 0.3, 0.5, 0.7, 0.9, 1.0}) {
        SCOPED_TRACE(u);
        DeBoorNet net;
        ASSERT_TRUE(evaluate(spline, u, net).ok());
        const std::vector<double> p = net.result();
        EXPECT_NEAR(std::hypot(p[0] / p[2], p[1] / p[2]), 1.0, 1e-12);
    }
}

TEST(DeBoorNet, FailuresLeaveTheResultAlone) {
    const SplineRecord unclamped = makeSpline(2, {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 2}, {0, 1, 2, 3, 4, 5, 6});
    const SplineRecord cluster =
        makeSpline(1, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0}, {0, 0, 0.5, 0.5, 0.50015, 1, 1});
    struct Case {
        const SplineRecord* spline;
        double u;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {&unclamped, 0.0, kOutsideDomain, "knot (0.000000) < min(domain) (0.333333)"},
        {&unclamped, 1.0, kOutsideDomain, "knot (1.000000) > max(domain) (0.666667)"},
        {&cluster, 0.500075, kMultiplicity, "mult(0.500075) (3) > order (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        DeBoorNet net;
        net.k = 77;
        const BSplineStatus status = evaluate(*c.spline, c.u, net);
        EXPECT_EQ(status.code, c.code);
        EXPECT_EQ(status.message, c.message);
        EXPECT_EQ(net.k, 77u);
    }
}

} // namespace
} // namespace Geometry::Spline
