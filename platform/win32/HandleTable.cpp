/*
 * Maps handle values to shared kernel objects in one process-wide table under a mutex. Adding an
 * object gives out a handle, lookups return shared ownership, and closing a handle drops only the
 * table's share, so an object still in use elsewhere lives on.
 */
#include "platform/win32/detail/HandleTable.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WinBase.h"

#include <map>
#include <mutex>

namespace tvx::detail {
namespace {

struct Table {
    std::mutex mutex;
    std::map<HANDLE, std::shared_ptr<KernelObject>> objects;
    std::uintptr_t next = 0x50010;
};

Table& table() {
    // Built on first use, so it is ready even for callers that run during static initialization.
    static Table instance;
    return instance;
}

} // namespace

void SetLastErrorInvalidHandle() {
    SetLastError(ERROR_INVALID_HANDLE);
}

HANDLE HandleTable::Add(std::shared_ptr<KernelObject> object) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const HANDLE handle = reinterpret_cast<HANDLE>(t.next);
    // Values only go up, so a closed handle is not given to a later object.
    t.next += 4;
    t.objects.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<KernelObject> HandleTable::Find(HANDLE handle) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.objects.find(handle);
    if (it == t.objects.end()) {
        SetLastErrorInvalidHandle();
        return nullptr;
    }
    return it->second;
}

bool HandleTable::Remove(HANDLE handle) {
    // Declared before the lock and so destroyed after it: an object's destructor may then use the
    // table without deadlocking on the mutex.
    std::shared_ptr<KernelObject> removed; // released after the lock
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.objects.find(handle);
    if (it == t.objects.end()) {
        return false;
    }
    removed = std::move(it->second);
    t.objects.erase(it);
    return true;
}

} // namespace tvx::detail

BOOL CloseHandle(HANDLE handle) {
    if (!tvx::detail::HandleTable::Remove(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
