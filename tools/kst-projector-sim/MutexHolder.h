// "sim hold-mutex MS": another thread holds the bus mutex until the tool's clock has moved on by MS.
// A command that waits for the mutex (1000 ms, as the projector library does) moves the clock to the
// release when it falls within the wait, else lets the whole wait pass and fails with WAIT_TIMEOUT.
#pragma once

#include "platform/win32/Clock.h"
#include "platform/win32/WinTypes.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace KstProjectorSim {

class MutexHolder {
public:
    MutexHolder(HANDLE mutex, tvx::ManualClock& clock) : m_mutex(mutex), m_clock(clock) {}
    ~MutexHolder() { Release(); }
    MutexHolder(const MutexHolder&) = delete;
    MutexHolder& operator=(const MutexHolder&) = delete;

    // Holds the mutex from now for ms on the clock (a hold still running is given up first).
    void Hold(std::uint64_t ms);
    // Takes the mutex for the calling thread within waitMs on the clock; false with the wait's code as
    // the last error.
    bool Acquire(DWORD waitMs);

private:
    void Release();

    HANDLE m_mutex;
    tvx::ManualClock& m_clock;
    std::thread m_holder;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_taken = false;
    bool m_release = false;
    std::uint64_t m_releaseAt = 0;
};

} // namespace KstProjectorSim
