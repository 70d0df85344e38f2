/*
 * Keeps a circle's centre and radius; the detail helpers handle null pointers for both directions.
 */
#include "geometry/model/entity3d/CCircle.h"

#include "geometry/model/detail/PointerArguments.h"

namespace Geometry::Model::Entity3D {

CCircle::CCircle(const EntityCommon& common, const double centre[3], double radius)
    : CEntity3D(kCircle, common), m_centre(detail::vectorOr(centre, {})), m_radius(radius) {}

double CCircle::Get(double centre[3]) const {
    detail::writeTo(m_centre, centre);
    return m_radius;
}

// A null centre keeps the old centre, unlike in the constructor, where it means (0, 0, 0).
void CCircle::Set(const double centre[3], const double* radius) {
    detail::readInto(m_centre, centre);
    detail::readInto(m_radius, radius);
}

} // namespace Geometry::Model::Entity3D
