// A B-spline curve in 3D as an object: every failure of the core is raised as BSplineError, and a
// vector of the wrong size given to a setter as std::invalid_argument.
#pragma once

#include "geometry/spline/DeBoorNet.h"
#include "geometry/spline/SplineRecord.h"

#include <span>
#include <vector>

namespace Geometry::Spline {

class CBSpline {
public:
    struct Domain {
        double min = 0.0; // t[p]
        double max = 0.0; // t[m - p - 1]
    };

    // controlPointCount zero control points of the given degree, clamped uniform knots over [0, 1].
    CBSpline(unsigned controlPointCount, unsigned degree);

    unsigned degree() const { return m_spline.degree; }
    unsigned dimension() const { return m_spline.dimension; }
    unsigned controlPointCount() const { return m_spline.controlPointCount(); }
    unsigned knotCount() const { return m_spline.knotCount(); }

    // x, y, z of each control point.
    std::vector<double> controlPoints() const { return m_spline.controlPoints; }
    // Exactly controlPointCount() * 3 values.
    void setControlPoints(std::span<const double> values);

    std::vector<double> knots() const { return m_spline.knots; }
    // Exactly knotCount() values; checked, then stored normalised to [0, 1]. A failure keeps the
    // previous knots.
    void setKnots(std::span<const double> values);

    // The parameter range that evaluate accepts.
    Domain domain() const;
    DeBoorNet evaluate(double u) const;

private:
    SplineRecord m_spline;
};

} // namespace Geometry::Spline
