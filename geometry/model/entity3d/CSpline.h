// A spline entity: a B-spline sampled at 2 * control points + 1 evenly spaced parameters over its
// domain. It holds no spline when none could be built (degree 0, no control points, sizes or knots
// the B-spline refuses).
#pragma once

#include "geometry/model/CEntity3D.h"
#include "geometry/model/entity3d/ISpline.h"
#include "geometry/spline/CBSpline.h"

#include <memory>

namespace Geometry::Model::Entity3D {

// The arguments of IObject3D::AddSpline that describe the curve.
struct SplineDefinition {
    unsigned degree = 0;
    const double* knots = nullptr; // knotCount values; null: the clamped uniform default
    unsigned knotCount = 0;
    const double* controlPoints = nullptr; // x, y, z of controlPointCount points; null: all zero
    unsigned controlPointCount = 0;
};

class CSpline final : public CEntity3D, public virtual ISpline {
public:
    CSpline(const EntityCommon& common, const SplineDefinition& definition);

    BOOL GetPoint(unsigned index, double point[3]) const override;
    unsigned GetPointCount() const override;

private:
    static constexpr unsigned kSamplesPerControlPoint = 2;

    std::unique_ptr<Spline::CBSpline> m_spline; // null when none was built
};

} // namespace Geometry::Model::Entity3D
