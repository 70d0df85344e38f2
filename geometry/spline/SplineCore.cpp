#include "geometry/spline/SplineCore.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <new>

namespace Geometry::Spline {

namespace {

// Clamped uniform: p + 1 zeros, p + 1 ones, and between them (i - p) * step for n - p spans.
// The step is rounded to single precision, so inner knots carry float rounding (a step of 1/3 is
// 0.3333333432674408).
std::vector<double> defaultKnots(unsigned knotCount, unsigned degree) {
    std::vector<double> knots(knotCount, 0.0);
    const unsigned spans = knotCount - 2 * degree - 1;
    const float step = 1.0f / static_cast<float>(spans);
    for (unsigned i = degree + 1; i + degree + 1 < knotCount; ++i) {
        knots[i] = static_cast<float>(i - degree) * step;
    }
    std::fill(knots.end() - (degree + 1), knots.end(), 1.0);
    return knots;
}

} // namespace

BSplineStatus createSpline(unsigned controlPointCount, unsigned degree, SplineRecord& out) {
    const std::uint64_t knotCount = std::uint64_t{controlPointCount} + degree + 1; // no wrap-around
    if (knotCount > kMaxKnots) {
        return failure(kTooManyKnots, "unsupported number of knots: %lu > %i",
                       static_cast<unsigned long>(knotCount), static_cast<int>(kMaxKnots));
    }
    if (degree >= controlPointCount) {
        return failure(kDegreeTooHigh, "degree (%lu) >= num(control_points) (%lu)",
                       static_cast<unsigned long>(degree), static_cast<unsigned long>(controlPointCount));
    }
    try {
        SplineRecord spline;
        spline.degree = degree;
        spline.controlPoints.assign(std::size_t{controlPointCount} * kDimension, 0.0);
        spline.knots = defaultKnots(static_cast<unsigned>(knotCount), degree);
        out = std::move(spline);
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
    return {};
}

BSplineStatus setKnots(SplineRecord& spline, std::span<const double> knots) {
    assert(knots.size() == spline.knots.size());
    const std::size_t m = knots.size();
    const unsigned order = spline.order();
    unsigned multiplicity = 1;
    for (std::size_t i = 1; i < m; ++i) {
        if (knotsEqual(knots[i], knots[i - 1])) {
            ++multiplicity;
            if (multiplicity > order) {
                return failure(kMultiplicity, "mult(%f) (%lu) > order (%lu)", knots[i],
                               static_cast<unsigned long>(multiplicity), static_cast<unsigned long>(order));
            }
        } else if (knots[i - 1] > knots[i]) {
            return failure(kDecreasingKnots, "decreasing knot vector at index: %lu",
                           static_cast<unsigned long>(i));
        } else {
            multiplicity = 1;
        }
    }
    // m >= 2p + 2 > order, so the first and last knot differ by more than the epsilon here.
    const double first = knots.front();
    const double width = knots.back() - first;
    for (std::size_t i = 0; i < m; ++i) {
        spline.knots[i] = std::clamp((knots[i] - first) / width, 0.0, 1.0);
    }
    return {};
}

} // namespace Geometry::Spline
