// Lines along the vertices of a DXF polyline (LWPOLYLINE or POLYLINE): from the second vertex on,
// each vertex adds a line from the previous one; closing adds one from the last to the first. Every
// vertex is converted from object to world coordinates once, so consecutive lines share their end
// points exactly.
#pragma once

#include "geometry/dxf/ObjectCoordinates.h"
#include "geometry/model/IObject3D.h"

#include <optional>
#include <string>

namespace Geometry::DXF::detail {

class PolylineVertices {
public:
    PolylineVertices(Model::IObject3D& object, const CVector3D& extrusion, std::u16string layer,
                     std::u16string group);

    // A vertex in object coordinates; the line to it takes colour.
    void add(const CVector3D& vertex, unsigned colour);
    // The closing line, when there is a vertex.
    void close(unsigned colour);

private:
    void addLine(const CVector3D& from, const CVector3D& to, unsigned colour);

    Model::IObject3D& m_object;
    ObjectCoordinates m_ocs;
    std::u16string m_layer;
    std::u16string m_group;
    std::optional<CVector3D> m_first; // world coordinates
    CVector3D m_last;
};

} // namespace Geometry::DXF::detail
