/*
 * Checks the spline class from outside: what its setters store, the domain it reports, and the
 * exception type, code and exact text of its failures. Each expected failure has the same shape,
 * in which ADD_FAILURE after the call reports a missing exception and the typed catch compares the
 * message. Evaluation is checked only at a curve end and outside the domain.
 */
#include "geometry/spline/CBSpline.h"

#include "geometry/spline/BSplineError.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace Geometry::Spline {
namespace {

TEST(CBSpline, ConstructionFailuresRaiseTheCoreError) {
    struct Case {
        unsigned controlPoints;
        unsigned degree;
        int code;
        const char* message;
    };
    // The first case breaks the rule that the degree is below the point count. The second keeps
    // it, but 9000 + 1001 + 1 = 10002 knots exceed the limit.
    const Case cases[] = {
        {5, 5, kDegreeTooHigh, "degree (5) >= num(control_points) (5)"},
        {9000, 1001, kTooManyKnots, "unsupported number of knots: 10002 > 10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            CBSpline spline(c.controlPoints, c.degree);
            ADD_FAILURE() << "no exception";
        } catch (const BSplineError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(CBSpline, SettersRequireTheExactSize) {
    // Four points of three coordinates need 12 values, and 4 + 3 + 1 = 8 knots.
    CBSpline spline(4, 3);
    struct Case {
        const char* message;
        // Both setters share this signature, so a member pointer lets one loop drive them.
        void (CBSpline::*set)(std::span<const double>);
        std::vector<double> values;
    };
    const Case cases[] = {
        {"Expected size: 12, Actual size: 3", &CBSpline::setControlPoints, {1, 2, 3}},
        {"Expected size: 8, Actual size: 9", &CBSpline::setKnots, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            (spline.*c.set)(c.values);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(CBSpline, SetAndEvaluate) {
    CBSpline spline(5, 3);
    EXPECT_EQ(spline.degree(), 3u);
    EXPECT_EQ(spline.dimension(), 3u);
    EXPECT_EQ(spline.controlPointCount(), 5u);
    EXPECT_EQ(spline.knotCount(), 9u);
    const std::vector<double> points = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0};
    spline.setControlPoints(points);
    EXPECT_EQ(spline.controlPoints(), points);
    // Stored as (t - 0) / 4, so the inner knot 2 becomes 0.5, which is exact in binary and allows
    // plain equality below.
    spline.setKnots(std::vector<double>{0, 0, 0, 0, 2, 4, 4, 4, 4});
    EXPECT_EQ(spline.knots(), (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
    EXPECT_EQ(spline.domain().min, 0.0);
    EXPECT_EQ(spline.domain().max, 1.0);
    // Four knots equal 1.0, the full multiplicity for degree 3, so the last control point is
    // copied without interpolation and compares exactly.
    EXPECT_EQ(spline.evaluate(1.0).result(), (std::vector<double>{4, 0, 0}));
}

TEST(CBSpline, FailedKnotSettingKeepsThePreviousKnots) {
    CBSpline spline(5, 3);
    const std::vector<double> before = spline.knots();
    try {
        // The drop from 0.6 to 0.5 is found at index 5. The whole vector is checked before the
        // first knot is stored, so nothing is half written.
        spline.setKnots(std::vector<double>{0, 0, 0, 0, 0.6, 0.5, 1, 1, 1});
        ADD_FAILURE() << "no exception";
    } catch (const BSplineError& e) {
        EXPECT_EQ(e.code(), kDecreasingKnots);
        EXPECT_STREQ(e.what(), "decreasing knot vector at index: 5");
    }
    EXPECT_EQ(spline.knots(), before);
}

// Without repeated end knots the domain is narrower than the knot range: with 7 knots and degree 2
// it runs from t[2] to t[4], so 0.0 is the first knot and still fails.
TEST(CBSpline, DomainOfAnUnclampedSpline) {
    CBSpline spline(4, 2);
    spline.setKnots(std::vector<double>{0, 1, 2, 3, 4, 5, 6});
    EXPECT_DOUBLE_EQ(spline.domain().min, 2.0 / 6);
    EXPECT_DOUBLE_EQ(spline.domain().max, 4.0 / 6);
    try {
        spline.evaluate(0.0);
        ADD_FAILURE() << "no exception";
    } catch (const BSplineError& e) {
        EXPECT_EQ(e.code(), kOutsideDomain);
        EXPECT_STREQ(e.what(), "knot (0.000000) < min(domain) (0.333333)");
    }
}

} // namespace
} // namespace Geometry::Spline
