// A point entity (kind 1). Null pointers leave the value unread (Get) or untouched (Set).
#pragma once

#include "geometry/model/IEntity3D.h"

namespace Geometry::Model::Entity3D {

class IPoint : public virtual IEntity3D {
public:
    virtual void Get(double position[3]) const = 0;
    virtual void Set(const double position[3]) = 0;

protected:
    ~IPoint() = default;
};

} // namespace Geometry::Model::Entity3D
