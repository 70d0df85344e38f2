// Device degrees and the 16-bit angle words of the trajectory (32768 words = 45 degrees), in the
// single precision the trajectory computes in.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cmath>
#include <cstdint>

namespace Quorix::Device::Projector {

// words x 45 / 32768; exact for whole words.
inline float DegreesFromWord(float words) {
    return words * 45.0f / 32768.0f;
}

// trunc(degrees / 45 x 32768) in single precision, stored as its low 16 bits (45 degrees wraps
// to -32768). False when the angle is not finite or its truncation leaves the 32-bit range.
inline bool WrappedWordFromDegrees(float degrees, SHORT& word) {
    const float scaled = degrees / 45.0f * 32768.0f;
    if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) {
        return false;
    }
    word = static_cast<SHORT>(static_cast<std::uint16_t>(static_cast<std::int32_t>(scaled)));
    return true;
}

} // namespace Quorix::Device::Projector
