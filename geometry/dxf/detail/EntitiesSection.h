// The ENTITIES section: the nine kinds the projector draws are read, every other entity and group
// is passed over (block references are not expanded).
#pragma once

#include "geometry/dxf/detail/EntityContext.h"

namespace Geometry::DXF::detail {

// Reads from after the section's name up to and including its ENDSEC; end of input throws.
void readEntitiesSection(const EntityContext& context);

} // namespace Geometry::DXF::detail
