/*
 * Turns a run of vertices into lines while holding only two of them, the first and the latest.
 * Vertices must be added in drawing order, with close() after the last.
 */
#include "geometry/dxf/detail/PolylineVertices.h"

#include <utility>

namespace Geometry::DXF::detail {

PolylineVertices::PolylineVertices(Model::IObject3D& object, const CVector3D& extrusion, std::u16string layer,
                                   std::u16string group)
    : m_object(object), m_ocs(extrusion), m_layer(std::move(layer)), m_group(std::move(group)) {}

void PolylineVertices::add(const CVector3D& vertex, unsigned colour) {
    const CVector3D world = m_ocs.toWorld(vertex);
    // m_first also tells whether m_last holds a vertex yet.
    if (m_first) {
        addLine(m_last, world, colour);
    } else {
        m_first = world;
    }
    m_last = world;
}

void PolylineVertices::close(unsigned colour) {
    if (m_first) {
        addLine(m_last, *m_first, colour);
    }
}

void PolylineVertices::addLine(const CVector3D& from, const CVector3D& to, unsigned colour) {
    const double start[3] = {from.x, from.y, from.z};
    const double end[3] = {to.x, to.y, to.z};
    // The end points are already in world coordinates; axis and angle only pass on the orientation
    // of the object coordinate system.
    const CVector3D a = m_ocs.axis();
    const double axis[3] = {a.x, a.y, a.z};
    m_object.AddLine(m_layer.c_str(), m_group.c_str(), u"Line", start, end, axis, m_ocs.angle(), colour);
}

} // namespace Geometry::DXF::detail
