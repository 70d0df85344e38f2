// The plane a DXF record of an entity is written in and how the entity's own axes are turned within
// it: the normal N goes to the extrusion groups, points of the plane to the object coordinates of N.
#pragma once

#include "geometry/dxf/ObjectCoordinates.h"
#include "geometry/dxf/detail/DxfRecord.h"
#include "geometry/math/CRotation3D.h"
#include "geometry/model/IEntity3D.h"

namespace Geometry::DXF::detail {

class RecordFrame {
public:
    // From the entity's rotation (axis, angle): N is the rotation's image of z. Exactly (0, 0, 1)
    // and 0 leave everything as stored.
    static RecordFrame ofRotation(const Model::IEntity3D& entity);
    // A text's axis is its normal (a zero axis counts as (0, 0, 1)); its angle is written apart.
    static RecordFrame ofNormal(const Model::IEntity3D& entity);

    // A point of the entity's plane, given in world coordinates, as the file holds it.
    CVector3D toFile(const CVector3D& world) const { return m_ocs.toObject(world); }
    // World point origin moved by (dx, dy) along the entity's own axes.
    CVector3D turned(const CVector3D& origin, double dx, double dy) const;
    // Angle of the entity's own x axis in the object coordinate system of the file, radians.
    double twist() const;
    // Appends 210/220/230 when N is not (0, 0, 1).
    void addExtrusion(DxfRecord& record) const;

private:
    RecordFrame(const CVector3D& normal, const CRotation3D& turn)
        : m_normal(normal), m_ocs(normal), m_turn(turn) {}

    CVector3D m_normal;
    ObjectCoordinates m_ocs;
    CRotation3D m_turn; // the entity's rotation
};

} // namespace Geometry::DXF::detail
