// A point entity: its position.
#pragma once

#include "geometry/math/CVector3D.h"
#include "geometry/model/CEntity3D.h"
#include "geometry/model/entity3d/IPoint.h"

namespace Geometry::Model::Entity3D {

// Adds just a position to what CEntity3D keeps for an entity.
class CPoint final : public CEntity3D, public virtual IPoint {
public:
    CPoint(const EntityCommon& common, const double position[3]);

    void Get(double position[3]) const override;
    void Set(const double position[3]) override;

private:
    // Starts as (0, 0, 0) when the constructor gets null; afterwards changed by Set alone.
    CVector3D m_position;
};

} // namespace Geometry::Model::Entity3D
