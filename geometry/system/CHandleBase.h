// Root of the classes that wrap a platform handle.
#pragma once

#include "platform/win32/WinTypes.h"

namespace System {

class CHandleBase {
public:
    virtual ~CHandleBase() = default;
    // Releases what the handle stands for; what that means is up to the derived class.
    virtual BOOL Close() = 0;

    HANDLE GetHandle() const { return m_handle; }
    // The one validity test of the library: neither 0 nor INVALID_HANDLE_VALUE.
    static bool IsValid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    bool IsValid() const { return IsValid(m_handle); }

protected:
    explicit CHandleBase(HANDLE handle) : m_handle(handle) {}
    CHandleBase(const CHandleBase&) = default;
    CHandleBase& operator=(const CHandleBase&) = default;

    HANDLE m_handle; // empty value: see the derived class
};

} // namespace System
