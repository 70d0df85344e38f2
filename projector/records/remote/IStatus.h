// The remote-control state of a projector (command 0x02), as callers see it.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector::Remote {

class IStatus {
public:
    // 0 no key, 0xFE key released, 1 to 0xFD the key pressed.
    virtual BYTE GetKey() const = 0;
    virtual BYTE GetFocus() const = 0;
    virtual void Release() = 0;

protected:
    ~IStatus() = default;
};

} // namespace Quorix::Device::Projector::Remote
