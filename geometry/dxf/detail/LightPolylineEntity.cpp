/*
 * Reads one entity in two steps: its groups are gathered up to the next code-0 group, then the
 * vertices go through PolylineVertices, which adds the lines. Flags, layer, colour and extrusion
 * are therefore final before the first line is added, and one colour serves all of them.
 */
#include "geometry/dxf/detail/LightPolylineEntity.h"
#include "geometry/dxf/detail/EntityStyle.h"
#include "geometry/dxf/detail/NumberedName.h"

#include "geometry/dxf/detail/PolylineVertices.h"
#include "geometry/text/NumberText.h"

#include <vector>

namespace Geometry::DXF::detail {

Group readLightPolyline(const EntityContext& context) {
    // Counted before reading, so an entity that yields no line still uses up its number.
    const unsigned number = ++context.counters.lightPolylines;
    EntityStyle style(context.layers);
    int flags = 0;
    CVector3D extrusion(0.0, 0.0, 1.0);
    // The extrusion follows the vertices in the file, so they are kept until the entity ends. The
    // list grows with the vertices really there (the count group 90 is not used).
    std::vector<CVector3D> vertices;
    CVector3D pending;
    bool hasX = false, hasY = false;
    Group group = context.next("LWPOLYLINE");
    for (; group.code != 0; group = context.next("LWPOLYLINE")) {
        if (style.take(group)) {
            continue;
        }
        switch (group.code) {
        case 70:
            flags = Text::leadingInt(group.value);
            break;
        case 10:
            pending.x = Text::leadingDouble(group.value), hasX = true;
            break;
        case 20:
            pending.y = Text::leadingDouble(group.value), hasY = true;
            break;
        case 210:
            extrusion.x = Text::leadingDouble(group.value);
            break;
        case 220:
            extrusion.y = Text::leadingDouble(group.value);
            break;
        case 230:
            extrusion.z = Text::leadingDouble(group.value);
            break;
        default:
            break;
        }
        // A vertex is complete once both 10 and 20 have come, in either order. A repeated
        // coordinate replaces the pending one: 10 = 1, 10 = 2, 20 = 3 gives the single vertex (2,
        // 3). A lone coordinate at the end of the entity adds nothing.
        if (hasX && hasY) {
            vertices.emplace_back(pending.x, pending.y, 0.0);
            hasX = hasY = false;
        }
    }

    const unsigned colour = style.colour();
    PolylineVertices lines(context.object, extrusion, style.layer(), numberedName("LWPOLYLINE", number));
    for (const CVector3D& vertex : vertices) {
        lines.add(vertex, colour);
    }
    if ((flags & 1) != 0) {
        lines.close(colour);
    }
    return group;
}

} // namespace Geometry::DXF::detail
