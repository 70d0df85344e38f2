#include "geometry/model/entity3d/CSpline.h"

#include <algorithm>
#include <exception>
#include <span>
#include <vector>

namespace Geometry::Model::Entity3D {

namespace {

// The B-spline of the definition, or null when none can be built. Given knots replace the first
// min(knotCount, m) default knots; the result is then checked and normalised as a whole.
std::unique_ptr<Spline::CBSpline> buildSpline(const SplineDefinition& d) {
    if (d.degree == 0 || d.controlPointCount == 0) {
        return nullptr;
    }
    try {
        auto spline = std::make_unique<Spline::CBSpline>(d.controlPointCount, d.degree);
        if (d.controlPoints != nullptr) {
            spline->setControlPoints(
                {d.controlPoints, std::size_t{d.controlPointCount} * spline->dimension()});
        }
        if (d.knots != nullptr) {
            std::vector<double> knots = spline->knots();
            std::copy_n(d.knots, std::min<std::size_t>(d.knotCount, knots.size()), knots.begin());
            spline->setKnots(knots);
        }
        return spline;
    } catch (const std::exception&) {
        // The entity is kept without a spline, as for degree 0.
        return nullptr;
    }
}

} // namespace

CSpline::CSpline(const EntityCommon& common, const SplineDefinition& definition)
    : CEntity3D(kSpline, common), m_spline(buildSpline(definition)) {}

BOOL CSpline::GetPoint(unsigned index, double point[3]) const {
    if (m_spline == nullptr) {
        return FALSE;
    }
    // Sampled over the spline's own domain [t_p, t_(m-p-1)]: for clamped knots that is [0, 1],
    // for unclamped ones a part of it, outside which the curve is not defined.
    const Spline::CBSpline::Domain domain = m_spline->domain();
    const double steps = static_cast<double>(m_spline->controlPointCount()) * kSamplesPerControlPoint;
    const double u = domain.min + (domain.max - domain.min) * (index / steps);
    try {
        const std::vector<double> result = m_spline->evaluate(u).result();
        if (point != nullptr) {
            std::copy_n(result.begin(), 3, point);
        }
        return TRUE;
    } catch (const std::exception&) {
        return FALSE;
    }
}

unsigned CSpline::GetPointCount() const {
    return m_spline == nullptr ? 0 : m_spline->controlPointCount() * kSamplesPerControlPoint + 1;
}

} // namespace Geometry::Model::Entity3D
