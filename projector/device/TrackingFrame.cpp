/*
 * Turns a tracking point into the bytes that start a target search, with the firmware version
 * choosing the layout. Angles and search radius go through TrackingWord and are stored high byte
 * first. Bytes that the chosen layout does not set stay 0, as byte 8 does below firmware 213.
 */
#include "projector/device/TrackingFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Quorix::Device {

WORD TrackingWord(double degrees) {
    const double scaled = degrees * 65536.0 / 90.0;
    if (std::isnan(scaled)) {
        return 0;
    }
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    // The clamp comes before the cast, which is undefined outside the 32-bit range. For example,
    // 10 degrees scale to 7281.7 and give 0x1C71.
    const auto word = static_cast<std::int32_t>(std::clamp(std::trunc(scaled), kLow, kHigh));
    return static_cast<WORD>(static_cast<std::uint32_t>(word) & 0xFFFFu);
}

namespace {

void PutWord(std::array<BYTE, 21>& frame, std::size_t index, WORD word) {
    frame[index] = static_cast<BYTE>(word >> 8);
    frame[index + 1] = static_cast<BYTE>(word & 0xFF);
}

} // namespace

TrackingFrame BuildTrackingFrame(const Projector::Tracking::IPoint& point, DWORD firmwareVersion) {
    const bool extended = firmwareVersion >= 215;
    TrackingFrame result;
    result.length = extended ? 21 : 9;
    auto& frame = result.bytes;
    frame[0] = extended ? 0x23 : 0x22;
    PutWord(frame, 1, TrackingWord(point.GetPhi()));
    PutWord(frame, 3, TrackingWord(point.GetTheta()));
    PutWord(frame, 5, TrackingWord(point.GetSearchRadius()));
    frame[7] = static_cast<BYTE>(std::min<DWORD>(point.GetTimeout() / 100u, 255u));
    if (extended) {
        frame[8] = point.GetColor();
        frame[9] = point.GetFilter();
        frame[10] = point.GetIntensity();
        frame[11] = point.GetFactor();
        PutWord(frame, 12, point.GetSamples());
        frame[14] = point.GetMode();
    } else if (firmwareVersion >= 213) {
        // Colour bit 1 moves to bit 6 above five filter bits: colour 2 and filter 0x25 give 0x40 +
        // 0x05 = 0x45.
        frame[8] = static_cast<BYTE>(((point.GetColor() & 2u) << 5) + (point.GetFilter() & 0x1Fu));
    }
    return result;
}

} // namespace Quorix::Device
