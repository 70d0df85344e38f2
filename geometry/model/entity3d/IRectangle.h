// A rectangle entity (kind 4): width along the local x axis, height along the local y axis. Null
// pointers leave the value unread (Get) or untouched (Set).
#pragma once

#include "geometry/model/IEntity3D.h"

namespace Geometry::Model::Entity3D {

class IRectangle : public virtual IEntity3D {
public:
    // Returns the width.
    virtual double Get(double centre[3], double* height) const = 0;
    virtual void Set(const double centre[3], const double* width, const double* height) = 0;

protected:
    ~IRectangle() = default;
};

} // namespace Geometry::Model::Entity3D
