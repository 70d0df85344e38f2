// Copies handed to callers are allocated without exceptions: null with last error 8 when memory
// runs out.
#pragma once

#include "platform/win32/LastError.h"
#include "platform/win32/WinError.h"

#include <new>

namespace Quorix::Device {

template <class Record> Record* NewCopy(const Record& record) {
    Record* copy = new (std::nothrow) Record(record);
    if (copy == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return copy;
}

} // namespace Quorix::Device
