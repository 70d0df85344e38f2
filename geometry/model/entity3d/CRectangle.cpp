/*
 * Keeps centre, width and height of a rectangle and exchanges them through pointers that may be
 * null.
 */
#include "geometry/model/entity3d/CRectangle.h"

#include "geometry/model/detail/PointerArguments.h"

namespace Geometry::Model::Entity3D {

CRectangle::CRectangle(const EntityCommon& common, const double centre[3], double width, double height)
    : CEntity3D(kRectangle, common), m_centre(detail::vectorOr(centre, {})), m_width(width),
      m_height(height) {}

// The width is the return value while the height goes through a pointer, so the two must not be
// swapped by callers.
double CRectangle::Get(double centre[3], double* height) const {
    detail::writeTo(m_centre, centre);
    detail::writeTo(m_height, height);
    return m_width;
}

void CRectangle::Set(const double centre[3], const double* width, const double* height) {
    detail::readInto(m_centre, centre);
    detail::readInto(m_width, width);
    detail::readInto(m_height, height);
}

} // namespace Geometry::Model::Entity3D
