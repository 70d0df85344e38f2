// An arc entity: centre, radius, start and sweep angle (radians) in the plane turned by the
// entity's rotation.
#pragma once

#include "geometry/math/CVector3D.h"
#include "geometry/model/CEntity3D.h"
#include "geometry/model/entity3d/IArc.h"

namespace Geometry::Model::Entity3D {

class CArc final : public CEntity3D, public virtual IArc {
public:
    CArc(const EntityCommon& common, const double centre[3], double radius, double start, double sweep);

    double Get(double centre[3], double* start, double* sweep) const override;
    void Set(const double centre[3], const double* radius, const double* start, const double* sweep) override;

private:
    CVector3D m_centre;
    double m_radius;
    double m_start; // radians
    double m_sweep; // radians
};

} // namespace Geometry::Model::Entity3D
