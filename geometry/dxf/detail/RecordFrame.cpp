/*
 * Derives a plane and a turn from an entity's stored axis and angle. Offsets along the entity's
 * own axes go through m_turn into world coordinates, and world points go through m_ocs into file
 * coordinates.
 */
#include "geometry/dxf/detail/RecordFrame.h"

#include <cmath>

namespace Geometry::DXF::detail {

namespace {

const CVector3D kWorldZ(0.0, 0.0, 1.0);

bool isWorldZ(const CVector3D& v) {
    return v.x == 0.0 && v.y == 0.0 && v.z == 1.0;
}

CVector3D axisOf(const Model::IEntity3D& entity) {
    double axis[3];
    entity.GetRotationAxis(axis);
    return {axis[0], axis[1], axis[2]};
}

} // namespace

RecordFrame RecordFrame::ofRotation(const Model::IEntity3D& entity) {
    const CVector3D axis = axisOf(entity);
    const double angle = entity.GetRotationAngle();
    // Skipping the computed rotation keeps the normal free of rounding, which matters because
    // addExtrusion() compares exactly.
    if (isWorldZ(axis) && angle == 0.0) {
        return RecordFrame(kWorldZ, CRotation3D());
    }
    const CRotation3D turn(axis, angle);
    return RecordFrame(turn * kWorldZ, turn);
}

RecordFrame RecordFrame::ofNormal(const Model::IEntity3D& entity) {
    const CVector3D axis = axisOf(entity);
    // With no turn, turned() moves along the world axes.
    return RecordFrame(axis.Length() == 0.0 ? kWorldZ : axis, CRotation3D());
}

CVector3D RecordFrame::turned(const CVector3D& origin, double dx, double dy) const {
    return origin + m_turn * CVector3D(dx, dy, 0.0);
}

double RecordFrame::twist() const {
    // An x axis that comes out as (0, 1, 0) in object coordinates gives pi/2.
    const CVector3D x = m_ocs.toObject(m_turn * CVector3D(1.0, 0.0, 0.0));
    return std::atan2(x.y, x.x);
}

void RecordFrame::addExtrusion(DxfRecord& record) const {
    if (!isWorldZ(m_normal)) {
        record.add(210, m_normal);
    }
}

} // namespace Geometry::DXF::detail
