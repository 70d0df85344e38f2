// A line entity: start and end point. Its rotation is not applied to the points.
#pragma once

#include "geometry/math/CVector3D.h"
#include "geometry/model/CEntity3D.h"
#include "geometry/model/entity3d/ILine.h"

namespace Geometry::Model::Entity3D {

class CLine final : public CEntity3D, public virtual ILine {
public:
    CLine(const EntityCommon& common, const double start[3], const double end[3]);

    void Get(double start[3], double end[3]) const override;
    void Set(const double start[3], const double end[3]) override;

private:
    CVector3D m_start;
    CVector3D m_end;
};

} // namespace Geometry::Model::Entity3D
