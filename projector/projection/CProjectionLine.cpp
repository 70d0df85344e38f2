/*
 * Keeps a line as two points, start at index 0 and end at index 1, in the array allocated by the
 * base class. That allocation may have failed, so each method tests the pointer before touching
 * it: the getters then return FALSE, while the constructor, Reverse and SetEnd leave the line
 * unchanged.
 */
#include "projector/projection/CProjectionLine.h"

#include <utility>

namespace Quorix::Device::Projector {

CProjectionLine::CProjectionLine(const Geometry::CVector3D& start, const Geometry::CVector3D& end,
                                 unsigned colour)
    : CProjectionPoint(kLinePrimitive, colour, 2) {
    if (Geometry::CVector3D* points = MutablePoints()) {
        points[0] = start;
        points[1] = end;
    }
}

void CProjectionLine::Reverse() {
    if (Geometry::CVector3D* points = MutablePoints()) {
        std::swap(points[0], points[1]);
    }
}

BOOL CProjectionLine::GetStart(Geometry::CVector3D& out) const {
    if (Points() == nullptr) {
        return FALSE;
    }
    out = Points()[0];
    return TRUE;
}

BOOL CProjectionLine::GetEnd(Geometry::CVector3D& out) const {
    if (Points() == nullptr) {
        return FALSE;
    }
    out = Points()[1];
    return TRUE;
}

void CProjectionLine::SetEnd(const Geometry::CVector3D& end) {
    if (Geometry::CVector3D* points = MutablePoints()) {
        points[1] = end;
    }
}

} // namespace Quorix::Device::Projector
