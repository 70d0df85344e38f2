// The DXF kinds whose groups each appear once: LINE, CIRCLE, ARC, POINT, TEXT and 3DFACE.
#pragma once

#include "geometry/dxf/detail/EntityContext.h"

namespace Geometry::DXF::detail {

enum class PlainKind { line, circle, arc, point, text, face };

// Reads the entity's groups, adds its model entities and returns the code-0 group after it.
Group readPlainEntity(PlainKind kind, const EntityContext& context);

} // namespace Geometry::DXF::detail
