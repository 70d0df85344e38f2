// The extended status of a projector (command 0x05), as callers see it. The checksum-error
// operations report the memory areas of the checksum reply; the RAM operations memory errors.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector {

class IStatusEx {
public:
    virtual BOOL IsWatchdogActive() const = 0;
    virtual BOOL IsLaserFaultRed() const = 0;
    virtual BOOL IsLaserFaultGreen() const = 0;
    virtual BOOL IsMainboardInfoAvailable() const = 0;
    virtual BOOL IsProjectionActive() const = 0;
    // No memory error, no projection error and no checksum error.
    virtual BOOL IsOk() const = 0;
    virtual BOOL IsBootloaderError() const = 0;
    virtual BOOL IsGeoCorrectionError() const = 0;
    virtual BOOL IsLinearizationPhiError() const = 0;
    virtual BOOL IsLinearizationThetaError() const = 0;
    virtual BOOL IsParameterError() const = 0;
    virtual BOOL IsPRamError() const = 0;
    virtual BOOL IsProgramError() const = 0;
    virtual BOOL IsProjectionError() const = 0;
    virtual BOOL IsStateSpacePhiError() const = 0;
    virtual BOOL IsStateSpaceThetaError() const = 0;
    virtual BOOL IsXRamError() const = 0;
    virtual BOOL IsYRamError() const = 0;
    virtual void Release() = 0;

protected:
    ~IStatusEx() = default;
};

} // namespace Quorix::Device::Projector
