// Finds the knot span of a parameter for de Boor's algorithm.
#pragma once

#include "geometry/spline/BSplineStatus.h"

#include <span>

namespace Geometry::Spline {

struct Span {
    unsigned index = 0;        // k: t[k] <= u < t[k + 1], knots within the epsilon counted as equal
    unsigned multiplicity = 0; // s: how many knots equal u within the epsilon
};

// Walks the knots from the start: knots equal to u count into s, the first knot greater than u
// ends the walk at k (k = m when none is greater); the span is k - 1. Fails with kOutsideDomain
// when u lies before t[p] or after t[m - p - 1], and with kMultiplicity when more knots than the
// order lie within the epsilon of u (possible with distinct knots less than twice the epsilon
// apart; de Boor's net is not defined there).
[[nodiscard]] BSplineStatus findSpan(std::span<const double> knots, unsigned degree, double u, Span& out);

} // namespace Geometry::Spline
