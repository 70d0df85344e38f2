/*
 * Tracks an owner and a count under m_state, which is held just for the bookkeeping. Take waits on
 * m_released until the count is 0 or the caller is the owner, and Release wakes one waiter when
 * the count is back to 0.
 */
#include "platform/win32/RecursiveLock.h"

#include "platform/win32/Clock.h"
#include "platform/win32/WinBase.h"

#include <chrono>
#include <cstdint>

namespace tvx {

bool RecursiveLock::Take(DWORD timeoutMs) {
    Clock& clock = CurrentClock();
    const std::uint64_t deadline = clock.NowMs() + timeoutMs;
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock state(m_state);
    while (m_count != 0 && m_owner != self) {
        if (timeoutMs == INFINITE) {
            m_released.wait(state);
            continue;
        }
        if (clock.NowMs() >= deadline) {
            return false;
        }
        const std::chrono::milliseconds realWait(clock.RealWaitMs(deadline));
        // A timeout is no failure yet: the clock is told, and the loop tests the lock again before
        // the deadline.
        if (m_released.wait_for(state, realWait) == std::cv_status::timeout) {
            clock.DeadlineReached(deadline);
        }
    }
    m_owner = self;
    ++m_count;
    return true;
}

bool RecursiveLock::Release() {
    {
        const std::lock_guard state(m_state);
        if (m_count == 0 || m_owner != std::this_thread::get_id()) {
            return false;
        }
        if (--m_count != 0) {
            return true;
        }
        m_owner = {};
    }
    m_released.notify_one();
    return true;
}

bool RecursiveLock::HeldByCallingThread() {
    std::lock_guard guard(m_state);
    return m_count > 0 && m_owner == std::this_thread::get_id();
}

} // namespace tvx
