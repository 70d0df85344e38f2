// The object coordinate system of a DXF entity, from its extrusion direction N (groups 210, 220,
// 230) by DXF's arbitrary axis algorithm: x axis Ax = (0, 1, 0) x n when n lies within 1/64 of the
// world z axis in x and y, else (0, 0, 1) x n; y axis Ay = n x Ax; n = N / |N|. worldFromObject has
// the columns Ax, Ay, n. An N of length 0 gives n = 0 and so a zero matrix, as the projector
// library has always read it.
#pragma once

#include "geometry/math/CRotation3D.h"
#include "geometry/math/CVector3D.h"

namespace Geometry::DXF {

class ObjectCoordinates {
public:
    explicit ObjectCoordinates(const CVector3D& extrusion);

    // True when N differs from (0, 0, 1) in any component (exact comparison); only then do
    // entities convert their points.
    bool converts() const { return m_converts; }
    const CRotation3D& worldFromObject() const { return m_worldFromObject; }
    // worldFromObject * p when converting, else p.
    CVector3D toWorld(const CVector3D& p) const;
    // worldFromObject^T * p when converting, else p.
    CVector3D toObject(const CVector3D& p) const;
    // Orientation of a converted entity: axis and angle of worldFromObject; (0, 0, 1) and 0 when
    // nothing is converted.
    CVector3D axis() const;
    double angle() const;

private:
    bool m_converts;
    CRotation3D m_worldFromObject;
};

} // namespace Geometry::DXF
