#include "geometry/spline/DeBoorNet.h"

#include "geometry/spline/SpanSearch.h"

#include <new>
#include <span>

namespace Geometry::Spline {

namespace {

// Copies count control points from index first into the net.
void copyControlPoints(const SplineRecord& spline, unsigned first, unsigned count, DeBoorNet& net) {
    const auto begin = spline.controlPoints.begin() + std::ptrdiff_t{first} * spline.dimension;
    net.points.assign(begin, begin + std::ptrdiff_t{count} * spline.dimension);
}

} // namespace

BSplineStatus evaluate(const SplineRecord& spline, double u, DeBoorNet& out) {
    const std::span<const double> t = spline.knots;
    const unsigned p = spline.degree;
    const unsigned m = spline.knotCount();
    const unsigned dim = spline.dimension;
    Span span;
    if (BSplineStatus status = findSpan(t, p, u, span); !status.ok()) {
        return status;
    }
    DeBoorNet net;
    net.k = span.index;
    net.s = span.multiplicity;
    net.h = net.s > p ? 0 : p - net.s;
    net.dimension = dim;
    net.u = knotsEqual(u, t[net.k]) ? t[net.k] : u;
    const unsigned k = net.k, s = net.s, h = net.h;
    try {
        if (s == p + 1) {
            // u is a knot of full multiplicity: an end point, or a break between two pieces.
            if (k == p) {
                copyControlPoints(spline, 0, 1, net);
            } else if (k == m - 1) {
                copyControlPoints(spline, spline.controlPointCount() - 1, 1, net);
            } else {
                copyControlPoints(spline, k - s, 2, net);
                net.resultCount = 2;
            }
        } else {
            copyControlPoints(spline, k - p, p - s + 1, net);
            net.points.reserve(std::size_t{h + 1} * (h + 2) / 2 * dim);
            // Level r holds P(i, r) for i = k - p + r .. k - s, built from two neighbours of level r - 1:
            // P(i, r) = (1 - a) P(i - 1, r - 1) + a P(i, r - 1), a = (u - t[i]) / (t[i + p - r + 1] - t[i]).
            std::size_t previous = 0; // first point of level r - 1
            unsigned count = h + 1;   // points in level r - 1
            for (unsigned r = 1; r <= h; ++r, --count) {
                for (unsigned j = 0; j + 1 < count; ++j) {
                    const unsigned i = k - p + r + j;
                    const double a = (net.u - t[i]) / (t[i + p - r + 1] - t[i]);
                    for (unsigned d = 0; d < dim; ++d) {
                        const double left = net.points[(previous + j) * dim + d];
                        const double right = net.points[(previous + j + 1) * dim + d];
                        net.points.push_back((1.0 - a) * left + a * right);
                    }
                }
                previous += count;
            }
        }
    } catch (const std::bad_alloc&) {
        return outOfMemory();
    }
    out = std::move(net);
    return {};
}

} // namespace Geometry::Spline
