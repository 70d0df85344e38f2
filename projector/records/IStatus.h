// The short status of a projector (command 0x01), as callers see it.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector {

class IStatus {
public:
    virtual BOOL IsCrcError() const = 0;
    virtual BOOL IsMemoryError() const = 0;
    virtual BOOL IsKeyPressed() const = 0;
    virtual BOOL IsLocalAddressActive() const = 0;
    virtual BOOL IsReady() const = 0;
    virtual void Release() = 0;

protected:
    ~IStatus() = default;
};

} // namespace Quorix::Device::Projector
