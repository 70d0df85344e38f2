// De Boor's algorithm: evaluates a spline at a parameter and keeps the whole triangular net.
#pragma once

#include "geometry/spline/BSplineStatus.h"
#include "geometry/spline/SplineRecord.h"

#include <vector>

namespace Geometry::Spline {

struct DeBoorNet {
    double u = 0.0; // the parameter used (snapped to the span's knot within the epsilon)
    unsigned k = 0; // span index
    unsigned s = 0; // multiplicity of u
    unsigned h = 0; // number of insertions: p - s, 0 when s > p
    unsigned dimension = kDimension;
    std::vector<double> points; // the net, level by level: (h + 1)(h + 2) / 2 points
    unsigned resultCount = 1;   // 2 where the curve is discontinuous at u

    unsigned pointCount() const { return static_cast<unsigned>(points.size() / dimension); }
    // The point on the curve, or the left and then the right limit where it is discontinuous.
    std::vector<double> result() const {
        return {points.end() - std::ptrdiff_t{resultCount} * dimension, points.end()};
    }
};

// Evaluates spline at u. Fails as findSpan does, or with kOutOfMemory.
[[nodiscard]] BSplineStatus evaluate(const SplineRecord& spline, double u, DeBoorNet& out);

} // namespace Geometry::Spline
