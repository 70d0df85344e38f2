/*
 * Walks the ENTITIES section and hands each known entity name to its reader from a table. A reader
 * consumes its entity and returns the code-0 group after it, which the loop examines next without
 * reading again. Groups with no reader are passed over one at a time until ENDSEC.
 */
#include "geometry/dxf/detail/EntitiesSection.h"

#include "geometry/dxf/detail/LightPolylineEntity.h"
#include "geometry/dxf/detail/PlainEntity.h"
#include "geometry/dxf/detail/PolylineEntity.h"
#include "geometry/dxf/detail/SplineEntity.h"

#include <string_view>

namespace Geometry::DXF::detail {

namespace {

using KindReader = Group (*)(const EntityContext&);

// Binds the kind at compile time, so that readPlainEntity fits the one-argument KindReader
// signature of the table.
template <PlainKind kind> Group readPlain(const EntityContext& context) {
    return readPlainEntity(kind, context);
}

struct Kind {
    std::string_view name; // as in the file, upper case only
    KindReader read;
};

constexpr Kind kKinds[] = {
    {"LINE", readPlain<PlainKind::line>},
    {"CIRCLE", readPlain<PlainKind::circle>},
    {"ARC", readPlain<PlainKind::arc>},
    {"POINT", readPlain<PlainKind::point>},
    {"TEXT", readPlain<PlainKind::text>},
    {"3DFACE", readPlain<PlainKind::face>},
    {"LWPOLYLINE", readLightPolyline},
    {"POLYLINE", readPolyline},
    {"SPLINE", readSpline},
};

KindReader readerOf(const Group& group) {
    // Without this check a layer called LINE, in group 8 of a skipped entity, would be taken for
    // the start of a line.
    if (group.code != 0) {
        return nullptr;
    }
    for (const Kind& kind : kKinds) {
        if (kind.name == group.value) {
            return kind.read;
        }
    }
    return nullptr;
}

} // namespace

void readEntitiesSection(const EntityContext& context) {
    Group group = context.next("the ENTITIES section");
    while (group.code != 0 || group.value != "ENDSEC") {
        const KindReader read = readerOf(group);
        group = read != nullptr ? read(context) : context.next("the ENTITIES section");
    }
}

} // namespace Geometry::DXF::detail
