// A circle entity: centre and radius, in the plane turned by the entity's rotation.
#pragma once

#include "geometry/math/CVector3D.h"
#include "geometry/model/CEntity3D.h"
#include "geometry/model/entity3d/ICircle.h"

namespace Geometry::Model::Entity3D {

class CCircle final : public CEntity3D, public virtual ICircle {
public:
    CCircle(const EntityCommon& common, const double centre[3], double radius);

    double Get(double centre[3]) const override;
    void Set(const double centre[3], const double* radius) override;

private:
    CVector3D m_centre;
    double m_radius;
};

} // namespace Geometry::Model::Entity3D
