// The start frame of a target search: command 0x22 (9 bytes) below firmware 215, 0x23 (21 bytes)
// from 215 on.
#pragma once

#include "platform/win32/WinTypes.h"
#include "projector/tracking/IPoint.h"

#include <array>

namespace Quorix::Device {

// The low 16 bits of (degrees x 65536) / 90, truncated; values that are not finite or whose word
// leaves the 32-bit range saturate first (not a number gives 0).
WORD TrackingWord(double degrees);

struct TrackingFrame {
    std::array<BYTE, 21> bytes{};
    DWORD length = 0;
};

// Byte 7, the search time-out in 100 ms steps, is clamped to 255.
TrackingFrame BuildTrackingFrame(const Projector::Tracking::IPoint& point, DWORD firmwareVersion);

} // namespace Quorix::Device
