// The maker's critical section and its scoped lock: a recursive lock (the owning thread may take it
// again), released by the lock object when it leaves its scope.
#pragma once

#include "platform/win32/RecursiveLock.h"
#include "platform/win32/WinBase.h"

class CriticalSectionWrapper {
public:
    void Lock() { m_lock.Take(INFINITE); }
    void Unlock() { m_lock.Release(); }

private:
    tvx::RecursiveLock m_lock;
};

class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSectionWrapper* section) : m_section(section) { m_section->Lock(); }
    ~CriticalSectionLock() { m_section->Unlock(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSectionWrapper* m_section;
};
