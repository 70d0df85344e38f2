// What every entity kind's reader works with: the groups, the model, the layers and the counters
// that number generated group names. Each reader reads its entity's groups up to and including the
// next code-0 group and returns that group.
#pragma once

#include "geometry/dxf/detail/GroupReader.h"
#include "geometry/dxf/detail/LayerTable.h"
#include "geometry/model/IObject3D.h"

#include <string_view>

namespace Geometry::DXF::detail {

// Numbers of generated group names; they start at 0 for every file.
struct EntityCounters {
    unsigned polylines = 0;
    unsigned lightPolylines = 0;
    unsigned splines = 0;
    unsigned faces = 0;
};

struct EntityContext {
    GroupReader& groups;
    Model::IObject3D& object;
    const LayerTable& layers;
    EntityCounters& counters;

    // The next group of an entity of kind; end of input throws.
    Group next(std::string_view kind) const;
};

} // namespace Geometry::DXF::detail
