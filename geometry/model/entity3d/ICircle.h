// A circle entity (kind 3) in the plane turned by the entity's rotation. Null pointers leave the
// value unread (Get) or untouched (Set).
#pragma once

#include "geometry/model/IEntity3D.h"

namespace Geometry::Model::Entity3D {

class ICircle : public virtual IEntity3D {
public:
    // Returns the radius.
    virtual double Get(double centre[3]) const = 0;
    virtual void Set(const double centre[3], const double* radius) = 0;

protected:
    ~ICircle() = default;
};

} // namespace Geometry::Model::Entity3D
