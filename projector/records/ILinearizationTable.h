// A linearization table of one deflection axis (DSP block 0x7000 PHI, 0x7400 THETA), as callers see it.
#pragma once

#include "platform/win32/WinBase.h"

namespace Quorix::Device::Projector {

class ILinearizationTable {
public:
    virtual LONG GetLength() const = 0;
    virtual SYSTEMTIME* GetModificationTime(SYSTEMTIME* time) const = 0;
    virtual double GetTrailingValue1() const = 0;
    virtual double GetTrailingValue2() const = 0;
    // The static slope computed when the table was read.
    virtual float GetSlope() const = 0;
    // Value index of the 129; 0.0 outside them.
    virtual double GetValue(LONG index) const = 0;
    // slope x (index - 64) / 64 - value; 0.0 outside the 129 values.
    virtual double GetDeviation(LONG index) const = 0;
    virtual LONG GetCount() const = 0;
    virtual void Release() = 0;
    // Writes the block file of the table as it stands.
    virtual BOOL Save(LPCWSTR path) const = 0;

protected:
    ~ILinearizationTable() = default;
};

} // namespace Quorix::Device::Projector
