// A text entity (kind 5); the text is the entity name. Null pointers leave the value unread (Get)
// or untouched (Set).
#pragma once

#include "geometry/model/IEntity3D.h"

namespace Geometry::Model::Entity3D {

class IString : public virtual IEntity3D {
public:
    // Returns the text height.
    virtual double Get(double position[3]) const = 0;
    virtual void Set(const double position[3], const double* height) = 0;

protected:
    ~IString() = default;
};

} // namespace Geometry::Model::Entity3D
