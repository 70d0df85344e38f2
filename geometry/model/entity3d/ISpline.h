// A spline entity (kind 7), sampled at evenly spaced parameters over the spline's domain.
#pragma once

#include "geometry/model/IEntity3D.h"

namespace Geometry::Model::Entity3D {

class ISpline : public virtual IEntity3D {
public:
    // Sample index (0 .. GetPointCount() - 1) into point (unwritten when null); FALSE when the
    // entity holds no spline or the point cannot be evaluated.
    virtual BOOL GetPoint(unsigned index, double point[3]) const = 0;
    // 2 * control points + 1; 0 without a spline.
    virtual unsigned GetPointCount() const = 0;

protected:
    ~ISpline() = default;
};

} // namespace Geometry::Model::Entity3D
