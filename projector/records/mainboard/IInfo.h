// The mainboard information of a projector (command 0x11), as callers see it. Temperatures in
// degrees Celsius, times in minutes, voltages in millivolts.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector::Mainboard {

class IInfo {
public:
    virtual BYTE GetFan() const = 0;
    virtual DWORD GetVoltageD() const = 0;
    virtual DWORD GetVoltageA() const = 0;
    virtual WORD GetCurrentB() const = 0;
    virtual WORD GetCurrentA() const = 0;
    virtual DWORD GetVoltageB() const = 0;
    virtual DWORD GetVoltageC() const = 0;
    // Boards before version 2.0 only.
    virtual BYTE GetBasicTemperature() const = 0;
    virtual float GetLaserTemperatureB() const = 0;
    virtual float GetLaserTemperatureA() const = 0;
    virtual BYTE GetExtraByte() const = 0;
    virtual float GetGreenLaserTemperature() const = 0;
    virtual float GetRedLaserTemperature() const = 0;
    virtual float GetGreenLaserMeanTemperature() const = 0;
    virtual float GetRedLaserMeanTemperature() const = 0;
    virtual DWORD GetGalvanometerTime() const = 0;
    virtual DWORD GetGreenLaserTime() const = 0;
    virtual DWORD GetRedLaserTime() const = 0;
    virtual SHORT GetPeltierPower() const = 0;
    virtual float GetPeltierTemperature() const = 0;
    virtual BYTE GetStatusBits() const = 0;
    // 1 and 2 are two distinct error states, any other value a third.
    virtual BYTE GetSystemError() const = 0;
    // High nibble major, low nibble minor.
    virtual BYTE GetVersion() const = 0;
    virtual BOOL IsDsp() const = 0;
    virtual BOOL IsGreen() const = 0;
    virtual BOOL IsRed() const = 0;
    virtual BOOL IsUnderOneMinute() const = 0;
    virtual BOOL IsLaserOk() const = 0;
    virtual BOOL IsPeltierOk() const = 0;
    virtual void Release() = 0;

protected:
    ~IInfo() = default;
};

} // namespace Quorix::Device::Projector::Mainboard
