/*
 * Turns the time left into poll()'s int, clamped so that a passed deadline never gives a negative,
 * endless wait.
 */
#include "sim/common/RealDeadline.h"

#include <algorithm>
#include <climits>

namespace tvx::sim {

int RealDeadline::LeftMs() const {
    const auto left = std::chrono::duration_cast<Millis>(m_end - std::chrono::steady_clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

} // namespace tvx::sim
