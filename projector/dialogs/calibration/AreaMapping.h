// The projection area on the area dialog's six trackbars and back. Phi and theta are hundredths of a
// degree, bounded by ±(maximum angle − 0.05°); depth is millimetres, 0 to 30000. Each minimum is
// at most its maximum: the pairs limit each other's ranges.
#pragma once

#include "geometry/math/CVector3D.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace Quorix::Device::Projector::Calibration {

inline constexpr int kDepthLimitMm = 30000;

struct TrackbarSetting {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
};

// Phi minimum, phi maximum, theta minimum, theta maximum, depth offset, depth range.
using AreaTrackbars = std::array<TrackbarSetting, 6>;

AreaTrackbars AreaToTrackbars(const Geometry::CVector3D& start, const Geometry::CVector3D& length,
                              float maxAngle);

// Start and length from the six positions; nothing when a length would not be above 0.
std::optional<std::pair<Geometry::CVector3D, Geometry::CVector3D>>
AreaFromPositions(const std::array<int, 6>& positions);

// The group captions: "Phi (%.2f°, %.2f°)", "Theta (...)" and "caption (%.3fm, %.3fm)".
std::u16string AngleRangeCaption(const char* name, int minimum, int maximum);
std::u16string DepthRangeCaption(std::u16string_view caption, int offset, int range);

} // namespace Quorix::Device::Projector::Calibration
