// Turns the geometry entities of an IGES directory (entity use 0) into model entities: circular
// arcs (100) into arcs, lines (110) into lines and B-splines (126) into the lines of their control
// polygon, each with its colour (number or 314 entity) and transformation (124 entity) applied.
#pragma once

#include "geometry/iges/detail/IgesDirectory.h"
#include "geometry/model/IObject3D.h"

namespace Geometry::IGS::detail {

void convertEntities(const IgesDirectory& directory, Model::IObject3D& object);

} // namespace Geometry::IGS::detail
