/*
 * Lets a second thread own the bus mutex while a manual clock, not real time, decides whether a
 * waiting command gets it.
 */
#include "tools/kst-projector-sim/MutexHolder.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WinBase.h"

namespace KstProjectorSim {

void MutexHolder::Hold(std::uint64_t ms) {
    Release();
    m_releaseAt = m_clock.NowMs() + ms;
    m_release = false;
    m_taken = false;
    // A Win32 mutex belongs to a thread and lets its owner in again, so another thread must both
    // take and release it.
    m_holder = std::thread([this] {
        WaitForSingleObject(m_mutex, INFINITE);
        std::unique_lock lock(m_lock);
        m_taken = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_release; });
        ReleaseMutex(m_mutex);
    });
    // Returns once the mutex is really taken, so a following Acquire cannot get in first.
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_taken; });
}

void MutexHolder::Release() {
    if (!m_holder.joinable()) {
        return;
    }
    {
        std::lock_guard lock(m_lock);
        m_release = true;
    }
    m_changed.notify_all();
    m_holder.join();
}

bool MutexHolder::Acquire(DWORD waitMs) {
    if (m_holder.joinable()) {
        const std::uint64_t now = m_clock.NowMs();
        // With 1500 ms left and a wait of 1000, the clock moves 1000 and the call fails; with 400
        // left it moves 400 and goes on.
        if (m_releaseAt > now + waitMs) {
            m_clock.Advance(waitMs);
            SetLastError(WAIT_TIMEOUT);
            return false;
        }
        m_clock.Advance(m_releaseAt > now ? m_releaseAt - now : 0);
        Release();
    }
    if (WaitForSingleObject(m_mutex, 0) != WAIT_OBJECT_0) {
        SetLastError(WAIT_TIMEOUT);
        return false;
    }
    return true;
}

} // namespace KstProjectorSim
