// The geometric correction (DSP block 0x7800), as callers see it. Values 0 to 3: K2, Ka, X0, Y0.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector {

class IGeoCorrection {
public:
    virtual IGeoCorrection* Clone() const = 0;
    virtual LONG GetLength() const = 0;
    // Value index; an index outside 0 to 3 reads value 0.
    virtual double GetValue(LONG index) const = 0;
    virtual void Release() = 0;
    // Writes the block file of the record as it stands.
    virtual BOOL Save(LPCWSTR path) const = 0;

protected:
    ~IGeoCorrection() = default;
};

} // namespace Quorix::Device::Projector
