// Fuzz target: knot vectors and parameters as a CAD file may give them (NaN, infinities, clusters
// of nearly equal knots) must give a result or an error, never a fault.
#include "geometry/spline/BSplineError.h"
#include "geometry/spline/CBSpline.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// Input: degree byte, control point count byte, then doubles (little-endian as in memory): the
// knots, then parameters to evaluate.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool byte(std::uint8_t& out) {
        if (m_offset >= m_size) {
            return false;
        }
        out = m_data[m_offset++];
        return true;
    }
    bool number(double& out) {
        if (m_size - m_offset < sizeof out) {
            return false;
        }
        std::memcpy(&out, m_data + m_offset, sizeof out);
        m_offset += sizeof out;
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Geometry::Spline::CBSpline;
    Input in(data, size);
    std::uint8_t degree = 0, count = 0;
    if (!in.byte(degree) || !in.byte(count)) {
        return 0;
    }
    try {
        CBSpline spline(count % 64u, degree % 16u);
        std::vector<double> points(spline.controlPointCount() * 3u);
        for (std::size_t i = 0; i < points.size(); ++i) {
            points[i] = static_cast<double>(i % 7);
        }
        spline.setControlPoints(points);
        std::vector<double> knots = spline.knots();
        for (double& knot : knots) {
            if (!in.number(knot)) {
                break;
            }
        }
        try {
            spline.setKnots(knots);
        } catch (const Geometry::Spline::BSplineError&) {
        }
        const CBSpline::Domain domain = spline.domain();
        for (int i = 0; i <= 8; ++i) {
            try {
                spline.evaluate(domain.min + (domain.max - domain.min) * i / 8);
            } catch (const Geometry::Spline::BSplineError&) {
            }
        }
        double u = 0.0;
        while (in.number(u)) {
            try {
                spline.evaluate(u);
            } catch (const Geometry::Spline::BSplineError&) {
            }
        }
    } catch (const Geometry::Spline::BSplineError&) {
    }
    return 0;
}
