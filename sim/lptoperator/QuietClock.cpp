/*
 * Both calls that move time first poll the simulation in real one-millisecond sleeps, so a
 * simulation that stays busy blocks them without limit.
 */
#include "sim/lptoperator/QuietClock.h"

#include <chrono>
#include <thread>

namespace tvx::sim {

void QuietClock::waitForQuiet() const {
    while (!m_simulation.Quiet()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void QuietClock::SleepMs(DWORD ms) {
    waitForQuiet();
    m_time.Advance(ms);
}

void QuietClock::DeadlineReached(std::uint64_t deadlineMs) {
    waitForQuiet();
    m_time.DeadlineReached(deadlineMs);
}

} // namespace tvx::sim
