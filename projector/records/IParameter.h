// The parameter set of a projector (DSP block 0x7200), as callers see it.
#pragma once

#include "platform/win32/WinBase.h"

namespace Quorix::Device::Projector {

class IParameter {
public:
    virtual BOOL SetTrackingRed(BOOL on) = 0;
    virtual BOOL SetLocalRemoteActive(BOOL on) = 0;
    virtual IParameter* Clone() const = 0;
    virtual DWORD GetAddress() const = 0;
    // 0 when the stored divisor gives none.
    virtual DWORD GetBaudRate() const = 0;
    // The 8 serial characters and a terminator; FALSE when buffer is null or size below 9.
    virtual BOOL GetSerialNumber(WCHAR* buffer, DWORD size) const = 0;
    virtual LONG GetTemperature() const = 0;
    virtual SYSTEMTIME* GetModificationTime(SYSTEMTIME* time) const = 0;
    virtual LONG GetLength() const = 0;
    virtual LONG GetIntensity() const = 0;
    virtual double GetLimit() const = 0; // degrees
    virtual double GetOffsetPhi() const = 0;
    virtual double GetOffsetTheta() const = 0;
    virtual double GetSlopePhi() const = 0;
    virtual double GetSlopeTheta() const = 0;
    virtual LONG GetLocalAddress() const = 0;
    virtual LONG GetThreshold() const = 0;
    virtual double GetDutyCycle() const = 0;
    virtual double GetFilter() const = 0;
    virtual LONG GetTimeout() const = 0; // ms
    virtual BOOL IsCushion() const = 0;
    virtual BOOL IsServiceLin() const = 0;
    virtual BOOL IsLin() const = 0;
    virtual BOOL IsGeo() const = 0;
    virtual BOOL IsServiceGeo() const = 0;
    virtual BOOL IsLocalRemoteActive() const = 0;
    virtual BOOL IsLut() const = 0;
    virtual BOOL IsTrackingRed() const = 0;
    virtual void Release() = 0;
    // Sets N to 37, renews the CRC and writes the parameter file.
    virtual BOOL Save(LPCWSTR path) = 0;
    virtual BOOL SetAddress(DWORD address) = 0;      // 0 to 127
    virtual BOOL SetBaudRate(DWORD baud) = 0;        // 115200 to 921600
    virtual BOOL SetIntensity(DWORD value) = 0;      // at most 0x444444 is stored
    virtual BOOL SetLocalAddress(DWORD address) = 0; // 0 to 15
    virtual BOOL SetThreshold(DWORD threshold) = 0;  // 0 to 24
    virtual BOOL SetDutyCycle(double fraction) = 0;
    virtual BOOL SetTimeout(DWORD ms) = 0;

protected:
    ~IParameter() = default;
};

} // namespace Quorix::Device::Projector
