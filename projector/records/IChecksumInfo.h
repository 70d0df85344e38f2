// The checksums of the projector's nine memory areas (command 0x12), as callers see them.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector {

class IChecksumInfo {
public:
    virtual DWORD GetBootloaderChecksum() const = 0;
    virtual DWORD GetProjectionChecksum() const = 0;
    virtual DWORD GetGeoCorrectionChecksum() const = 0;
    virtual DWORD GetLinearizationPhiChecksum() const = 0;
    virtual DWORD GetLinearizationThetaChecksum() const = 0;
    virtual DWORD GetParameterChecksum() const = 0;
    virtual DWORD GetProgramChecksum() const = 0;
    virtual DWORD GetStateSpacePhiChecksum() const = 0;
    virtual DWORD GetStateSpaceThetaChecksum() const = 0;
    virtual BYTE GetFlags() const = 0;
    virtual void Release() = 0;

protected:
    ~IChecksumInfo() = default;
};

} // namespace Quorix::Device::Projector
