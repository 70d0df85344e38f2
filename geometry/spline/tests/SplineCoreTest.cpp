/*
 * Exercises how a SplineRecord gets its knots: createSpline sizes the record and lays out default
 * knots, then setKnots replaces them with a vector rescaled to run from 0 to 1. The setKnots tests
 * therefore create a spline first, with 5 points of degree 3, which fixes the 9 knots their rows
 * supply. The refusal tests check the code, the exact message and that the record still holds the
 * knots it had before the call.
 */
#include "geometry/spline/SplineCore.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace Geometry::Spline {
namespace {

TEST(SplineCore, DefaultKnotsAreClampedAndUniform) {
    // Inner knots use a single-precision step: float(1/3) = 0.33333334326744080, twice it
    // 0.66666668653488159.
    struct Case {
        unsigned controlPoints;
        unsigned degree;
        std::vector<double> knots;
    };
    // A spline has controlPoints + degree + 1 knots, with degree + 1 equal ones at each end. For 5
    // points of degree 2 that is 8 knots: 3 at each end and 2 inside, a third apart.
    const Case cases[] = {
        {4, 3, {0, 0, 0, 0, 1, 1, 1, 1}},
        {3, 1, {0, 0, 0.5, 1, 1}},
        {5, 2, {0, 0, 0, 0.3333333432674408, 0.6666666865348816, 1, 1, 1}},
        {1, 0, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.controlPoints << " points of degree " << c.degree);
        SplineRecord spline;
        ASSERT_TRUE(createSpline(c.controlPoints, c.degree, spline).ok());
        EXPECT_EQ(spline.degree, c.degree);
        EXPECT_EQ(spline.dimension, 3u);
        // The comparison is exact, so a step computed in double precision would fail the degree 2
        // row.
        EXPECT_EQ(spline.knots, c.knots);
        EXPECT_EQ(spline.controlPoints, std::vector<double>(c.controlPoints * 3, 0.0));
    }
}

TEST(SplineCore, RefusesImpossibleSizes) {
    struct Case {
        unsigned controlPoints;
        unsigned degree;
        int code;
        const char* message;
    };
    // The last row needs the knot count computed in more than 32 bits: 4294967295 + 1 + 1 would
    // otherwise wrap to 1 and pass the limit.
    const Case cases[] = {
        {5, 5, kDegreeTooHigh, "degree (5) >= num(control_points) (5)"},
        {0, 0, kDegreeTooHigh, "degree (0) >= num(control_points) (0)"},
        {9000, 1001, kTooManyKnots, "unsupported number of knots: 10002 > 10000"},
        {UINT_MAX, 1, kTooManyKnots, "unsupported number of knots: 4294967297 > 10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SplineRecord spline;
        ASSERT_TRUE(createSpline(4, 3, spline).ok());
        const BSplineStatus status = createSpline(c.controlPoints, c.degree, spline);
        EXPECT_EQ(status.code, c.code);
        EXPECT_EQ(status.message, c.message);
        EXPECT_EQ(spline.knots, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1})); // unchanged
    }
    SplineRecord largest;
    EXPECT_TRUE(createSpline(9999, 0, largest).ok()); // exactly 10000 knots
}

TEST(SplineCore, SetKnotsNormalisesToTheUnitInterval) {
    struct Case {
        const char* name;
        std::vector<double> knots;
        std::vector<double> stored;
    };
    // Each knot is stored as (knot - first) / (last - first): in the shifted row -5 gives (-5 +
    // 10) / 10 = 0.5.
    const Case cases[] = {
        {"scaled", {0, 0, 0, 0, 2, 4, 4, 4, 4}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}},
        {"shifted", {-10, -10, -10, -10, -5, 0, 0, 0, 0}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}},
        {"unclamped", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1}},
        // Knots within the epsilon count as one knot: not decreasing, multiplicity 2.
        {"knots within the epsilon",
         {0, 0, 0, 0, 0.50005, 0.5, 1, 1, 1},
         {0, 0, 0, 0, 0.50005, 0.5, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplineRecord spline;
        ASSERT_TRUE(createSpline(5, 3, spline).ok());
        const BSplineStatus status = setKnots(spline, c.knots);
        ASSERT_TRUE(status.ok()) << status.message;
        EXPECT_EQ(spline.knots, c.stored);
    }
}

TEST(SplineCore, SetKnotsRefusesBadVectorsAndKeepsThePreviousKnots) {
    struct Case {
        std::vector<double> knots;
        int code;
        const char* message;
    };
    // The order is degree + 1 = 4, so five coinciding knots are one too many; in the third row the
    // first five all lie within the epsilon of 0.00009. The index reported for a decrease is that
    // of the later knot: 0.5 at index 5 follows 0.6.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 1, 1, 1, 1}, kMultiplicity, "mult(0.000000) (5) > order (4)"},
        {{0, 0, 0, 0, 1, 1, 1, 1, 1}, kMultiplicity, "mult(1.000000) (5) > order (4)"},
        {{0, 0, 0, 0.00005, 0.00009, 1, 1, 1, 1}, kMultiplicity, "mult(0.000090) (5) > order (4)"},
        {{0, 0, 0, 0, 0.6, 0.5, 1, 1, 1}, kDecreasingKnots, "decreasing knot vector at index: 5"},
        {{1, 1, 1, 1, 0.5, 0, 0, 0, 0}, kDecreasingKnots, "decreasing knot vector at index: 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SplineRecord spline;
        ASSERT_TRUE(createSpline(5, 3, spline).ok());
        const std::vector<double> before = spline.knots;
        const BSplineStatus status = setKnots(spline, c.knots);
        EXPECT_EQ(status.code, c.code);
        EXPECT_EQ(status.message, c.message);
        EXPECT_EQ(spline.knots, before);
    }
}

} // namespace
} // namespace Geometry::Spline
