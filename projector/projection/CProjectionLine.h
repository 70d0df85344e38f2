// A straight line primitive from its start point to its end point.
#pragma once

#include "projector/projection/CProjectionPoint.h"

namespace Quorix::Device::Projector {

class CProjectionLine final : public CProjectionPoint {
public:
    CProjectionLine(const Geometry::CVector3D& start, const Geometry::CVector3D& end, unsigned colour);

    // Swaps start and end.
    void Reverse() override;
    BOOL GetStart(Geometry::CVector3D& out) const override;
    BOOL GetEnd(Geometry::CVector3D& out) const override;
    // Moves the end point (the path builder that joins lines does).
    void SetEnd(const Geometry::CVector3D& end);
};

} // namespace Quorix::Device::Projector
