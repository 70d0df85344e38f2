/*
 * Sets up and changes the fields shared by all entity kinds, replacing null construction arguments
 * by defaults, while the setters ignore null pointers and keep the old value.
 */
#include "geometry/model/CEntity3D.h"

#include "geometry/model/detail/PointerArguments.h"

namespace Geometry::Model {

CEntity3D::CEntity3D(EntityType type, const EntityCommon& common)
    : m_name(common.name, u"Entity"), m_layer(common.layer, u"Layer0"), m_group(common.group, u""),
      m_type(type), m_colour(common.colour),
      m_rotationAxis(detail::vectorOr(common.rotationAxis, {0.0, 0.0, 1.0})),
      m_rotationAngle(common.rotationAngle) {}

void CEntity3D::GetRotationAxis(double out[3]) const {
    detail::writeTo(m_rotationAxis, out);
}

unsigned CEntity3D::SetColor(unsigned colour) {
    m_colour = colour;
    return colour;
}

void CEntity3D::SetName(const WCHAR* name) {
    if (name != nullptr) {
        m_name.assign(name);
    }
}

// Hands back the caller's own pointer, so the result gives no access to the stored axis.
const double* CEntity3D::SetRotationAxis(const double in[3]) {
    detail::readInto(m_rotationAxis, in);
    return in;
}

} // namespace Geometry::Model
