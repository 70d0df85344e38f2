// One reference target of a calibration object and one point of a calibration: its world position
// (mm), its tracking record and its name. A fresh target lies at the origin, unmeasured and unnamed.
#pragma once

#include "geometry/math/CVector3D.h"
#include "projector/tracking/CPoint.h"

#include <array>

namespace Quorix::Device::Projector::Calibration {

class CTarget {
public:
    static constexpr std::size_t kNameLength = 256;

    Geometry::CVector3D position;
    Tracking::CPoint tracking;
    // Zero-terminated wide text.
    std::array<WCHAR, kNameLength> name{};
};

} // namespace Quorix::Device::Projector::Calibration
