#include "platform/win32/LastError.h"
#include "platform/win32/WinBase.h"
#include "platform/win32/detail/HandleTable.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {

using Lock = std::recursive_timed_mutex;

Lock* lockOf(CRITICAL_SECTION* section) {
    return static_cast<Lock*>(section->lock);
}

// Only the owning thread may release a mutex; it may take it again while it holds it.
class MutexObject : public tvx::detail::KernelObject {
public:
    Lock lock;
    std::mutex stateMutex;
    std::thread::id owner;
    int count = 0;

    void taken() {
        std::lock_guard guard(stateMutex);
        owner = std::this_thread::get_id();
        ++count;
    }
    bool release() {
        {
            std::lock_guard guard(stateMutex);
            if (owner != std::this_thread::get_id() || count == 0) {
                return false;
            }
            if (--count == 0) {
                owner = {};
            }
        }
        lock.unlock();
        return true;
    }
    bool heldByCallingThread() {
        std::lock_guard guard(stateMutex);
        return count > 0 && owner == std::this_thread::get_id();
    }
};

} // namespace

void InitializeCriticalSection(CRITICAL_SECTION* section) {
    section->lock = new Lock;
}

void DeleteCriticalSection(CRITICAL_SECTION* section) {
    delete lockOf(section);
    section->lock = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
    lockOf(section)->lock();
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
    return lockOf(section)->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
    lockOf(section)->unlock();
}

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL initialOwner, LPCWSTR) {
    auto mutex = std::make_shared<MutexObject>();
    if (initialOwner) {
        mutex->lock.lock();
        mutex->taken();
    }
    return tvx::detail::HandleTable::Add(std::move(mutex));
}

BOOL ReleaseMutex(HANDLE mutex) {
    const auto object = tvx::detail::HandleTable::FindAs<MutexObject>(mutex);
    if (object == nullptr) {
        return FALSE;
    }
    if (!object->release()) {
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
    if (timeoutMs == INFINITE) {
        mutex->lock.lock();
    } else if (!mutex->lock.try_lock_for(std::chrono::milliseconds(timeoutMs))) {
        return WAIT_TIMEOUT;
    }
    mutex->taken();
    return WAIT_OBJECT_0;
}

bool tvx::MutexHeldByCallingThread(HANDLE mutex) {
    const auto object = tvx::detail::HandleTable::FindAs<MutexObject>(mutex);
    return object != nullptr && object->heldByCallingThread();
}
