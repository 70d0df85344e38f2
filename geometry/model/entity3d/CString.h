// A text entity: position and text height; the text is the entity name.
#pragma once

#include "geometry/math/CVector3D.h"
#include "geometry/model/CEntity3D.h"
#include "geometry/model/entity3d/IString.h"

namespace Geometry::Model::Entity3D {

class CString final : public CEntity3D, public virtual IString {
public:
    CString(const EntityCommon& common, const double position[3], double height);

    double Get(double position[3]) const override;
    void Set(const double position[3], const double* height) override;

private:
    CVector3D m_position;
    double m_height;
};

} // namespace Geometry::Model::Entity3D
