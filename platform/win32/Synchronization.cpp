/*
 * Builds critical sections on a heap-allocated recursive mutex kept in the caller's structure, and
 * mutex handles on lock objects kept in the handle table. A critical section must be initialized
 * before it is entered and deleted once nobody holds it. Mutex calls look their object up by
 * handle each time, and a handle that yields no mutex makes them fail.
 */
#include "platform/win32/LastError.h"
#include "platform/win32/RecursiveLock.h"
#include "platform/win32/WinBase.h"
#include "platform/win32/detail/HandleTable.h"

#include <memory>
#include <mutex>

namespace {

using Lock = std::recursive_mutex;

Lock* lockOf(CRITICAL_SECTION* section) {
    return static_cast<Lock*>(section->lock);
}

class MutexObject : public tvx::detail::KernelObject {
public:
    tvx::RecursiveLock lock;
};

} // namespace

void InitializeCriticalSection(CRITICAL_SECTION* section) {
    section->lock = new Lock;
}

void DeleteCriticalSection(CRITICAL_SECTION* section) {
    // Destroying a mutex that a thread still holds is undefined behaviour, so every entry needs
    // its leave first.
    delete lockOf(section);
    section->lock = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
    lockOf(section)->lock();
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
    // Also succeeds for the thread already inside, which then owes one more leave.
    return lockOf(section)->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
    lockOf(section)->unlock();
}

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL initialOwner, LPCWSTR) {
    auto mutex = std::make_shared<MutexObject>();
    if (initialOwner) {
        // Taken before the handle exists, so no other thread can get the mutex first.
        mutex->lock.Take(INFINITE);
    }
    return tvx::detail::HandleTable::Add(std::move(mutex));
}

BOOL ReleaseMutex(HANDLE mutex) {
    const auto object = tvx::detail::HandleTable::FindAs<MutexObject>(mutex);
    if (object == nullptr) {
        return FALSE;
    }
    if (!object->lock.Release()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD timeoutMs) {
    const auto mutex = tvx::detail::HandleTable::FindAs<MutexObject>(object);
    if (mutex == nullptr) {
        return WAIT_FAILED;
    }
    return mutex->lock.Take(timeoutMs) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

bool tvx::MutexHeldByCallingThread(HANDLE mutex) {
    const auto object = tvx::detail::HandleTable::FindAs<MutexObject>(mutex);
    return object != nullptr && object->lock.HeldByCallingThread();
}
