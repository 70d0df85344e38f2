/*
 * Converts degrees to signed 16-bit angle words and back; 10 degrees is 7281.778 words, truncated
 * to 7281, which reads back as about 9.9989.
 */
#include "projector/tracking/AngleWord.h"

#include <cmath>

namespace Quorix::Device::Projector::Tracking {
namespace {

constexpr float kWordsPerDegree = 728.1778f; // 65536 / 90
constexpr float kDegreesPerWord = 90.0f / 65536.0f;
constexpr float kWordLimit = 32750.0f;
constexpr SHORT kOutOfRangeWord = 32767;

} // namespace

SHORT AngleWordFromDegrees(float degrees) {
    const float words = degrees * kWordsPerDegree;
    // Written as a negation so that a NaN also lands here and not in the cast below.
    if (!(std::fabs(words) <= kWordLimit)) {
        return kOutOfRangeWord;
    }
    return static_cast<SHORT>(std::trunc(words));
}

float DegreesFromAngleWord(SHORT word, signed char fraction) {
    return (static_cast<float>(word) + static_cast<float>(fraction) / 256.0f) * kDegreesPerWord;
}

} // namespace Quorix::Device::Projector::Tracking
