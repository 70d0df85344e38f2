// An arc entity (kind 6); angles in radians. Null pointers leave the value unread (Get) or
// untouched (Set).
#pragma once

#include "geometry/model/IEntity3D.h"

namespace Geometry::Model::Entity3D {

class IArc : public virtual IEntity3D {
public:
    // Returns the radius.
    virtual double Get(double centre[3], double* start, double* sweep) const = 0;
    virtual void Set(const double centre[3], const double* radius, const double* start,
                     const double* sweep) = 0;

protected:
    ~IArc() = default;
};

} // namespace Geometry::Model::Entity3D
