/*
 * Keeps the position and height of a text; the text itself is not stored here.
 */
#include "geometry/model/entity3d/CString.h"

#include "geometry/model/detail/PointerArguments.h"

namespace Geometry::Model::Entity3D {

CString::CString(const EntityCommon& common, const double position[3], double height)
    : CEntity3D(kString, common), m_position(detail::vectorOr(position, {})), m_height(height) {}

double CString::Get(double position[3]) const {
    detail::writeTo(m_position, position);
    return m_height;
}

// Either argument may be null: Set(nullptr, &h) changes the height and leaves the position.
void CString::Set(const double position[3], const double* height) {
    detail::readInto(m_position, position);
    detail::readInto(m_height, height);
}

} // namespace Geometry::Model::Entity3D
