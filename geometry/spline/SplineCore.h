// Construction and knot setting of a B-spline record; failures come back as a status and leave
// the record unchanged.
#pragma once

#include "geometry/spline/BSplineStatus.h"
#include "geometry/spline/SplineRecord.h"

#include <span>

namespace Geometry::Spline {

// A spline of controlPointCount zero control points and the clamped uniform knot vector over
// [0, 1] with n - p spans. Fails with kTooManyKnots when n + p + 1 > kMaxKnots, kDegreeTooHigh
// when p >= n, kOutOfMemory.
[[nodiscard]] BSplineStatus createSpline(unsigned controlPointCount, unsigned degree, SplineRecord& out);

// Checks knots (exactly spline.knotCount() values: non-decreasing, no knot repeated more often
// than the order) and stores them normalised to [0, 1].
[[nodiscard]] BSplineStatus setKnots(SplineRecord& spline, std::span<const double> knots);

} // namespace Geometry::Spline
