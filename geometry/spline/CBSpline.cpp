/*
 * Puts a throwing class around the status-returning spline core. Construction, knot setting and
 * evaluation pass the one spline record to the core, and a failed status becomes a BSplineError.
 * The setters compare sizes first, because the record's vectors must keep the lengths fixed at
 * construction.
 */
#include "geometry/spline/CBSpline.h"

#include "geometry/spline/BSplineError.h"
#include "geometry/spline/SplineCore.h"

#include <stdexcept>
#include <string>

namespace Geometry::Spline {

namespace {

void throwIfFailed(const BSplineStatus& status) {
    if (!status.ok()) {
        throw BSplineError(status);
    }
}

void requireSize(std::size_t expected, std::size_t actual) {
    if (expected != actual) {
        throw std::invalid_argument("Expected size: " + std::to_string(expected) +
                                    ", Actual size: " + std::to_string(actual));
    }
}

} // namespace

CBSpline::CBSpline(unsigned controlPointCount, unsigned degree) {
    throwIfFailed(createSpline(controlPointCount, degree, m_spline));
}

void CBSpline::setControlPoints(std::span<const double> values) {
    requireSize(m_spline.controlPoints.size(), values.size());
    m_spline.controlPoints.assign(values.begin(), values.end());
}

void CBSpline::setKnots(std::span<const double> values) {
    requireSize(m_spline.knots.size(), values.size());
    // Qualified because the plain name would find this member function. The core only asserts
    // equal sizes, so the check above must come first.
    throwIfFailed(Geometry::Spline::setKnots(m_spline, values));
}

CBSpline::Domain CBSpline::domain() const {
    const std::vector<double>& t = m_spline.knots;
    // With 9 knots and degree 3 these are t[3] and t[5].
    return {t[m_spline.degree], t[t.size() - m_spline.degree - 1]};
}

DeBoorNet CBSpline::evaluate(double u) const {
    DeBoorNet net;
    throwIfFailed(Geometry::Spline::evaluate(m_spline, u, net));
    return net;
}

} // namespace Geometry::Spline
