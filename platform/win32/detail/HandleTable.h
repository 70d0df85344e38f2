// Kernel objects (files, mutexes) behind HANDLE values; CloseHandle releases any of them.
#pragma once

#include "platform/win32/WinTypes.h"

#include <memory>

namespace tvx::detail {

void SetLastErrorInvalidHandle();

class KernelObject {
public:
    virtual ~KernelObject() = default;
};

class HandleTable {
public:
    static HANDLE Add(std::shared_ptr<KernelObject> object);
    // The object, or nullptr with ERROR_INVALID_HANDLE as the last error.
    static std::shared_ptr<KernelObject> Find(HANDLE handle);
    static bool Remove(HANDLE handle);

    template <class T> static std::shared_ptr<T> FindAs(HANDLE handle);
};

template <class T> std::shared_ptr<T> HandleTable::FindAs(HANDLE handle) {
    std::shared_ptr<T> object = std::dynamic_pointer_cast<T>(Find(handle));
    if (object == nullptr) {
        SetLastErrorInvalidHandle();
    }
    return object;
}

} // namespace tvx::detail
