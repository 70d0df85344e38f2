// A lock its owning thread may take again while it holds it, and only the owner may release; a
// timed take waits on the replaceable clock (Clock.h). Behind the platform's mutexes and the
// framework's critical section.
#pragma once

#include "platform/win32/WinTypes.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tvx {

class RecursiveLock {
public:
    // Waits as long as it takes (timeoutMs INFINITE) or timeoutMs on the current clock; false
    // when another thread still holds the lock then.
    bool Take(DWORD timeoutMs);
    // False when the calling thread does not hold the lock.
    bool Release();
    bool HeldByCallingThread();

private:
    std::mutex m_state;
    std::condition_variable m_released;
    std::thread::id m_owner;
    int m_count = 0;
};

} // namespace tvx
