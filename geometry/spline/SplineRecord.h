// A non-rational B-spline curve in 3D: degree p, n control points, m = n + p + 1 knots.
#pragma once

#include <cmath>
#include <vector>

namespace Geometry::Spline {

// Knots closer than this count as one knot of higher multiplicity.
inline constexpr double kKnotEpsilon = 1e-4;
inline constexpr unsigned kMaxKnots = 10000;
inline constexpr unsigned kDimension = 3;

inline bool knotsEqual(double a, double b) {
    return std::fabs(a - b) <= kKnotEpsilon;
}

struct SplineRecord {
    unsigned degree = 0;
    unsigned dimension = kDimension;
    std::vector<double> controlPoints; // x, y, z of each control point in order
    std::vector<double> knots;         // non-decreasing; normalised to [0, 1] once set

    unsigned order() const { return degree + 1; }
    unsigned controlPointCount() const { return static_cast<unsigned>(controlPoints.size() / dimension); }
    unsigned knotCount() const { return static_cast<unsigned>(knots.size()); }
};

} // namespace Geometry::Spline
