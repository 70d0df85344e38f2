// The framework's critical section: a recursive lock, like the platform's, with a timed Lock.
#pragma once

#include "platform/win32/WinTypes.h"

#include <chrono>
#include <mutex>

class CCriticalSection {
public:
    BOOL Lock() {
        m_mutex.lock();
        return TRUE;
    }
    // FALSE when the lock was not taken within timeoutMs real milliseconds.
    BOOL Lock(DWORD timeoutMs) {
        return m_mutex.try_lock_for(std::chrono::milliseconds(timeoutMs)) ? TRUE : FALSE;
    }
    BOOL Unlock() {
        m_mutex.unlock();
        return TRUE;
    }

private:
    std::recursive_timed_mutex m_mutex;
};
