// A trajectory frame as the simulated projector receives it: command byte (0x30 older, 0x31 newer
// encoding), 16-bit length L = 6 (n + 1), 24-bit time word, reserved byte, checksum, reserved byte,
// then n point records of 6 bytes (PHI, flags, THETA, duration). All fields big-endian.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Sim::Projector {

struct FramePoint {
    std::int16_t phi;
    BYTE flags;
    std::int16_t theta;
    BYTE duration;
};

struct TrajectoryFrame {
    BYTE command = 0;
    std::uint32_t timeWord = 0;
    BYTE checksum = 0;
    std::vector<FramePoint> points;
};

inline constexpr std::size_t maxFramePoints = 10000;

struct FrameCheck {
    // Empty when the frame is well formed; else what the sender got wrong.
    std::string violation;
    // The bytes from offset 3 to the end add up to 0 modulo 256.
    bool checksumHolds = false;
};

// Checks the frame's layout and decodes it; points are decoded only from a well-formed frame.
FrameCheck DecodeFrame(std::span<const BYTE> frame, TrajectoryFrame& decoded);

} // namespace Sim::Projector
