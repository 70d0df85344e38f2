/*
 * Reads the header, then one sub-entity after another, with the code-0 group as the hand-over:
 * each inner loop stops at one, and the outer loop chooses by its value. Lines are added as soon
 * as a vertex ends, which works because the extrusion stands in the header and is complete before
 * PolylineVertices is built. One EntityStyle serves header, vertices and closing line.
 */
#include "geometry/dxf/detail/PolylineEntity.h"
#include "geometry/dxf/detail/EntityStyle.h"
#include "geometry/dxf/detail/NumberedName.h"

#include "geometry/dxf/detail/PolylineVertices.h"
#include "geometry/text/NumberText.h"

namespace Geometry::DXF::detail {

namespace {

constexpr std::string_view kKind = "POLYLINE";

// Passes over the groups of an entity up to the next code-0 group, which it returns.
Group skipEntity(const EntityContext& context) {
    // The entity's own code-0 group has already been read, so this starts with the group after it.
    Group group = context.next(kKind);
    while (group.code != 0) {
        group = context.next(kKind);
    }
    return group;
}

} // namespace

Group readPolyline(const EntityContext& context) {
    const unsigned number = ++context.counters.polylines;
    EntityStyle style(context.layers);
    int flags = 0;
    CVector3D extrusion(0.0, 0.0, 1.0);
    Group group = context.next(kKind);
    for (; group.code != 0; group = context.next(kKind)) {
        if (style.take(group)) {
            continue;
        }
        switch (group.code) {
        case 70:
            flags = Text::leadingInt(group.value);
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
    }

    PolylineVertices lines(context.object, extrusion, style.layer(), numberedName("POLYLINE", number));
    for (;;) {
        if (group.value == "SEQEND") {
            if ((flags & 1) != 0) {
                lines.close(style.colour());
            }
            // SEQEND may carry groups of its own; they are passed over here so that the caller
            // gets the start of the next entity.
            return skipEntity(context);
        }
        if (group.value != "VERTEX") {
            group = skipEntity(context);
            continue;
        }
        CVector3D vertex;
        for (group = context.next(kKind); group.code != 0; group = context.next(kKind)) {
            switch (group.code) {
            case 10:
                vertex.x = Text::leadingDouble(group.value);
                break;
            case 20:
                vertex.y = Text::leadingDouble(group.value);
                break;
            case 30:
                vertex.z = Text::leadingDouble(group.value);
                break;
            case 62:
                // Kept in the shared style, not with the vertex: a 62 on the second of four
                // vertices colours the line ending there, the two after it and the closing line.
                style.setColourIndex(Text::leadingInt(group.value));
                break;
            default:
                break;
            }
        }
        // Added only after the vertex's last group, so a 62 that follows the coordinates still
        // counts for the line ending here.
        lines.add(vertex, style.colour());
    }
}

} // namespace Geometry::DXF::detail
