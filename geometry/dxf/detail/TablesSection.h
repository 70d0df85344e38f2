// The TABLES section: LAYER tables fill the layer table, every other table is passed over.
#pragma once

#include "geometry/dxf/detail/GroupReader.h"
#include "geometry/dxf/detail/LayerTable.h"

namespace Geometry::DXF::detail {

// Reads from after the section's name up to and including its ENDSEC; end of input throws.
void readTablesSection(GroupReader& groups, LayerTable& layers);

} // namespace Geometry::DXF::detail
