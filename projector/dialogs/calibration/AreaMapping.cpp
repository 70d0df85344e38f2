/*
 * Converts a projection area, held as a start and a length, into ranges and positions for six
 * trackbars, and positions back into an area. Angles become whole hundredths of a degree and
 * depths whole millimetres. Going back, the differences between positions become the lengths
 * again.
 */
#include "projector/dialogs/calibration/AreaMapping.h"

#include "platform/win32/TextConversion.h"
#include "projector/dialogs/calibration/DialogNumbers.h"

#include <algorithm>
#include <cstdio>

namespace Quorix::Device::Projector::Calibration {
namespace {

constexpr double kMarginDegrees = 0.05;

int hundredths(double degrees) {
    return Saturated<SHORT>(degrees * 100.0);
}

// Limits depths to the trackbar's range: -5 becomes 0 and 31000 becomes 30000.
int depth(double millimetres) {
    return std::clamp(Saturated<int>(millimetres), 0, kDepthLimitMm);
}

} // namespace

// A phi start of -10.25 and length of 20.5 give positions -1025 and 1025. The minimum bar then
// runs from -m to 1025 and the maximum bar from -1025 to m.
AreaTrackbars AreaToTrackbars(const Geometry::CVector3D& start, const Geometry::CVector3D& length,
                              float maxAngle) {
    const int m = hundredths(static_cast<double>(maxAngle) - kMarginDegrees);
    const auto pair = [m](double s, double l) {
        // Start and length are cut to hundredths apart, the end is their sum.
        const int first = hundredths(s);
        const int last = first + hundredths(l);
        return std::pair{TrackbarSetting{-m, last, first}, TrackbarSetting{first, m, last}};
    };
    const auto [phiMin, phiMax] = pair(start.x, length.x);
    const auto [thetaMin, thetaMax] = pair(start.y, length.y);
    const int offset = depth(start.z);
    // Unlike the angles, depth is added up before it is converted.
    const int end = depth(start.z + length.z);
    return {phiMin,
            phiMax,
            thetaMin,
            thetaMax,
            TrackbarSetting{0, end, offset},
            TrackbarSetting{offset, kDepthLimitMm, end}};
}

std::optional<std::pair<Geometry::CVector3D, Geometry::CVector3D>>
AreaFromPositions(const std::array<int, 6>& p) {
    const Geometry::CVector3D start(p[0] * 0.01, p[2] * 0.01, p[4]);
    const Geometry::CVector3D length(p[1] * 0.01 - start.x, p[3] * 0.01 - start.y, p[5] - p[4]);
    // An offset and a range both at 500 give a depth of 0 and so no area.
    if (!(length.x > 0.0) || !(length.y > 0.0) || !(length.z > 0.0)) {
        return std::nullopt;
    }
    return std::pair{start, length};
}

std::u16string AngleRangeCaption(const char* name, int minimum, int maximum) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%s (%.2f\u00B0, %.2f\u00B0)", name, minimum * 0.01, maximum * 0.01);
    return tvx::Utf8ToUtf16(buffer);
}

// Only the numbers pass through the buffer, so the caption may have any length. 1500 mm is shown
// as 1.500m.
std::u16string DepthRangeCaption(std::u16string_view caption, int offset, int range) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " (%.3fm, %.3fm)", offset * 0.001, range * 0.001);
    return std::u16string(caption) + tvx::Utf8ToUtf16(buffer);
}

} // namespace Quorix::Device::Projector::Calibration
