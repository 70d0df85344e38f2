/*
 * Keeps one position, which the detail helpers copy in and out as three doubles.
 */
#include "geometry/model/entity3d/CPoint.h"

#include "geometry/model/detail/PointerArguments.h"

namespace Geometry::Model::Entity3D {

// A null position places the point at (0, 0, 0).
CPoint::CPoint(const EntityCommon& common, const double position[3])
    : CEntity3D(kPoint, common), m_position(detail::vectorOr(position, {})) {}

void CPoint::Get(double position[3]) const {
    detail::writeTo(m_position, position);
}

void CPoint::Set(const double position[3]) {
    detail::readInto(m_position, position);
}

} // namespace Geometry::Model::Entity3D
