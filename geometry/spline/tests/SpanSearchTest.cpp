/*
 * Runs findSpan over tables of knot vectors, degrees and parameters: one test lists accepted
 * parameters with the span and multiplicity expected, the other refused ones with their code and
 * message. Both tables also pin down the tolerance, since a parameter close enough to a knot is
 * treated as lying on it. Each row starts from a fresh Span and puts its label into the trace, so
 * a failure names its case.
 */
#include "geometry/spline/SpanSearch.h"

#include <gtest/gtest.h>

#include <vector>

namespace Geometry::Spline {
namespace {

TEST(SpanSearch, FindsTheSpanAndTheMultiplicity) {
    const std::vector<double> clamped = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};       // degree 3
    const std::vector<double> unclamped = {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6}; // degree 2, domain [0.2, 0.4]
    struct Case {
        const char* name;
        const std::vector<double>* knots;
        unsigned degree;
        double u;
        unsigned span;
        unsigned multiplicity;
    };
    // The span is the index of the last knot that u reaches, and a knot within the epsilon counts
    // as reached: 0.49995 gives 4, the index of 0.5, not 3. At the clamped end u = 1 gives 8, the
    // last index of the vector, so there is no knots[span + 1] to read.
    const Case cases[] = {
        {"clamped start", &clamped, 3, 0.0, 3, 4},
        {"clamped first piece", &clamped, 3, 0.25, 3, 0},
        {"clamped inner knot", &clamped, 3, 0.5, 4, 1},
        {"within the epsilon above the inner knot", &clamped, 3, 0.50005, 4, 1},
        {"within the epsilon below the inner knot", &clamped, 3, 0.49995, 4, 1},
        {"clamped second piece", &clamped, 3, 0.75, 4, 0},
        {"clamped end", &clamped, 3, 1.0, 8, 4},
        {"unclamped domain start", &unclamped, 2, 0.2, 2, 1},
        {"unclamped first piece", &unclamped, 2, 0.25, 2, 0},
        {"unclamped inner knot", &unclamped, 2, 0.3, 3, 1},
        {"unclamped domain end", &unclamped, 2, 0.4, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Span span;
        const BSplineStatus status = findSpan(*c.knots, c.degree, c.u, span);
        ASSERT_TRUE(status.ok()) << status.message;
        EXPECT_EQ(span.index, c.span);
        EXPECT_EQ(span.multiplicity, c.multiplicity);
    }
}

TEST(SpanSearch, RefusesParametersOutsideTheDomain) {
    const std::vector<double> clamped = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    const std::vector<double> unclamped = {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    // Distinct knots 1.5e-4 apart: u lies within the epsilon of three knots, one more than the order.
    const std::vector<double> cluster = {0, 0, 0.5, 0.5, 0.50015, 1, 1};
    struct Case {
        const std::vector<double>* knots;
        unsigned degree;
        double u;
        int code;
        const char* message;
    };
    // The domain runs from knots[degree] to knots[size - degree - 1]. For the unclamped vector
    // that is knots[2] = 0.2 to knots[4] = 0.4, so 0.0 and 0.6 are refused although both are
    // knots.
    const Case cases[] = {
        {&clamped, 3, -0.1, kOutsideDomain, "knot (-0.100000) < min(domain) (0.000000)"},
        {&clamped, 3, 1.1, kOutsideDomain, "knot (1.100000) > max(domain) (1.000000)"},
        {&unclamped, 2, 0.0, kOutsideDomain, "knot (0.000000) < min(domain) (0.200000)"},
        {&unclamped, 2, 0.15, kOutsideDomain, "knot (0.150000) < min(domain) (0.200000)"},
        {&unclamped, 2, 0.45, kOutsideDomain, "knot (0.450000) > max(domain) (0.400000)"},
        {&unclamped, 2, 0.6, kOutsideDomain, "knot (0.600000) > max(domain) (0.400000)"},
        {&cluster, 1, 0.500075, kMultiplicity, "mult(0.500075) (3) > order (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Span span;
        const BSplineStatus status = findSpan(*c.knots, c.degree, c.u, span);
        EXPECT_EQ(status.code, c.code);
        EXPECT_EQ(status.message, c.message);
    }
}

} // namespace
} // namespace Geometry::Spline
