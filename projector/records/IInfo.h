// The identification of a projector (command 0x10), as callers see it.
#pragma once

#include "platform/win32/WinBase.h"

namespace Quorix::Device::Projector {

class IInfo {
public:
    // Full scale of the parameter set's intensity word: 0x444444 above firmware 2.12, else 0xFFF.
    virtual DWORD GetMaxIntensity() const = 0;
    // Firmware version x 100.
    virtual DWORD GetFirmwareVersion() const = 0;
    virtual DWORD GetDeviceTemperature() const = 0; // degrees Celsius
    virtual DWORD GetLaserTemperature() const = 0;
    virtual DWORD GetPeltierTemperature() const = 0;
    virtual DWORD GetFrequency() const = 0; // run-time frequency, Hz
    // The 8 serial characters and a terminator; FALSE when buffer is null or size below 9.
    virtual BOOL GetSerialNumber(WCHAR* buffer, DWORD size) const = 0;
    // Fills time (when not null) with the parameter set's modification stamp and returns it.
    virtual SYSTEMTIME* GetModificationTime(SYSTEMTIME* time) const = 0;
    virtual BOOL IsCrcError() const = 0;
    virtual BOOL IsMemoryError() const = 0;
    virtual BOOL IsKeyPressed() const = 0;
    virtual BOOL IsLocalAddressActive() const = 0;
    virtual BOOL IsReady() const = 0;
    virtual void Release() = 0;

protected:
    ~IInfo() = default;
};

} // namespace Quorix::Device::Projector
