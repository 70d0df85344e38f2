// A line entity (kind 2). Null pointers leave the value unread (Get) or untouched (Set).
#pragma once

#include "geometry/model/IEntity3D.h"

namespace Geometry::Model::Entity3D {

class ILine : public virtual IEntity3D {
public:
    virtual void Get(double start[3], double end[3]) const = 0;
    virtual void Set(const double start[3], const double end[3]) = 0;

protected:
    ~ILine() = default;
};

} // namespace Geometry::Model::Entity3D
