// The framework's critical section: a recursive lock, like the platform's, with a timed Lock.
#pragma once

#include "platform/win32/RecursiveLock.h"
#include "platform/win32/WinTypes.h"

class CCriticalSection {
public:
    BOOL Lock() { return Lock(INFINITE); }
    // FALSE when the lock was not taken within timeoutMs milliseconds of the replaceable clock.
    BOOL Lock(DWORD timeoutMs) { return m_lock.Take(timeoutMs) ? TRUE : FALSE; }
    BOOL Unlock() { return m_lock.Release() ? TRUE : FALSE; }

private:
    tvx::RecursiveLock m_lock;
};
