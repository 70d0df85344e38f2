/*
 * Allocates a primitive's points without throwing; on failure the pointer stays null, which
 * derived classes and CProjection test for.
 */
#include "projector/projection/CProjectionPoint.h"

#include <new>

namespace Quorix::Device::Projector {

CProjectionPoint::CProjectionPoint(BYTE kind, unsigned colour, unsigned pointCount)
    : m_kind(kind), m_colour(colour), m_points(new (std::nothrow) Geometry::CVector3D[pointCount]),
      m_pointCount(pointCount) {}

} // namespace Quorix::Device::Projector
