/*
 * Fetches the next group for the entity readers and throws at end of input, so they need no check
 * of their own.
 */
#include "geometry/dxf/detail/EntityContext.h"

#include "geometry/dxf/DxfError.h"

#include <string>

namespace Geometry::DXF::detail {

Group EntityContext::next(std::string_view kind) const {
    Group group;
    if (!groups.next(group)) {
        throw DxfError(groups.line(), "end of input inside " + std::string(kind));
    }
    return group;
}

} // namespace Geometry::DXF::detail
