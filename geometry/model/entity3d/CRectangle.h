// A rectangle entity: centre, width along the local x axis and height along the local y axis.
#pragma once

#include "geometry/math/CVector3D.h"
#include "geometry/model/CEntity3D.h"
#include "geometry/model/entity3d/IRectangle.h"

namespace Geometry::Model::Entity3D {

class CRectangle final : public CEntity3D, public virtual IRectangle {
public:
    CRectangle(const EntityCommon& common, const double centre[3], double width, double height);

    double Get(double centre[3], double* height) const override;
    void Set(const double centre[3], const double* width, const double* height) override;

private:
    CVector3D m_centre;
    double m_width;
    double m_height;
};

} // namespace Geometry::Model::Entity3D
