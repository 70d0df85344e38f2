/*
 * Keeps the values of an arc and exchanges them through pointers that may be null; the detail
 * helpers do the null checks.
 */
#include "geometry/model/entity3d/CArc.h"

#include "geometry/model/detail/PointerArguments.h"

namespace Geometry::Model::Entity3D {

CArc::CArc(const EntityCommon& common, const double centre[3], double radius, double start, double sweep)
    : CEntity3D(kArc, common), m_centre(detail::vectorOr(centre, {})), m_radius(radius), m_start(start),
      m_sweep(sweep) {}

// With three null pointers the call still gives the radius.
double CArc::Get(double centre[3], double* start, double* sweep) const {
    detail::writeTo(m_centre, centre);
    detail::writeTo(m_start, start);
    detail::writeTo(m_sweep, sweep);
    return m_radius;
}

// Each value is replaced on its own: Set(nullptr, &r, nullptr, nullptr) changes the radius alone.
void CArc::Set(const double centre[3], const double* radius, const double* start, const double* sweep) {
    detail::readInto(m_centre, centre);
    detail::readInto(m_radius, radius);
    detail::readInto(m_start, start);
    detail::readInto(m_sweep, sweep);
}

} // namespace Geometry::Model::Entity3D
