/*
 * Locates a parameter among sorted knots in one linear walk, then rejects positions outside the
 * domain or with too many equal knots; the output is written only on success.
 */
#include "geometry/spline/SpanSearch.h"

#include "geometry/spline/SplineRecord.h"

#include <cassert>

namespace Geometry::Spline {

BSplineStatus findSpan(std::span<const double> knots, unsigned degree, double u, Span& out) {
    const std::size_t m = knots.size();
    assert(m >= 2 * std::size_t{degree} + 2);
    std::size_t k = m;
    std::size_t s = 0;
    for (std::size_t i = 0; i < m; ++i) {
        if (knotsEqual(knots[i], u)) {
            ++s;
        } else if (knots[i] > u) {
            k = i;
            break;
        }
    }
    // k is one past the span here. For knots i / 6 and degree 2, u = 0 stops at k = 1 and fails.
    if (k <= degree) {
        return failure(kOutsideDomain, "knot (%f) < min(domain) (%f)", u, knots[degree]);
    }
    // Adding s admits the domain's end itself: in that example u = 4/6 gives k = 5, s = 1, and 5 >
    // 4 + 1 is false.
    if ((k == m && s == 0) || k > m - degree - 1 + s) {
        return failure(kOutsideDomain, "knot (%f) > max(domain) (%f)", u, knots[m - degree - 1]);
    }
    if (s > std::size_t{degree} + 1) {
        return failure(kMultiplicity, "mult(%f) (%lu) > order (%lu)", u, static_cast<unsigned long>(s),
                       static_cast<unsigned long>(degree + 1));
    }
    out.index = static_cast<unsigned>(k - 1);
    out.multiplicity = static_cast<unsigned>(s);
    return {};
}

} // namespace Geometry::Spline
