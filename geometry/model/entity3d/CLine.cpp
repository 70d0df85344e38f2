/*
 * Keeps the two end points of a line, each read and replaced independently through the detail
 * helpers.
 */
#include "geometry/model/entity3d/CLine.h"

#include "geometry/model/detail/PointerArguments.h"

namespace Geometry::Model::Entity3D {

CLine::CLine(const EntityCommon& common, const double start[3], const double end[3])
    : CEntity3D(kLine, common), m_start(detail::vectorOr(start, {})), m_end(detail::vectorOr(end, {})) {}

void CLine::Get(double start[3], double end[3]) const {
    detail::writeTo(m_start, start);
    detail::writeTo(m_end, end);
}

// Set(nullptr, end) moves the end and keeps the start; the three coordinates of a point change
// together.
void CLine::Set(const double start[3], const double end[3]) {
    detail::readInto(m_start, start);
    detail::readInto(m_end, end);
}

} // namespace Geometry::Model::Entity3D
