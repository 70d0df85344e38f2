// The maker's critical section and its scoped lock: a recursive lock (the owning thread may take it
// again), released by the lock object when it leaves its scope. It never waits with a timeout, so a
// plain recursive mutex serves (taken once per scan point, it must cost little).
#pragma once

#include <mutex>

class CriticalSectionWrapper {
public:
    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

private:
    std::recursive_mutex m_lock;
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
