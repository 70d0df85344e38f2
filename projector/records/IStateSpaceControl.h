// The state-space controller of one deflection axis (DSP block 0x7600 PHI, 0x7700 THETA), as callers
// see it. Values 0 to 19: A00, A10, A01, A11, A02, A12, A20, A21, A22, B2, B0, B1, G0, G1, G2, C0, C1,
// C2, K, Exp.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector {

class IStateSpaceControl {
public:
    virtual IStateSpaceControl* Clone() const = 0;
    virtual LONG GetLength() const = 0;
    // Value index; an index outside 0 to 19 reads value 0.
    virtual double GetValue(LONG index) const = 0;
    virtual void Release() = 0;
    // Writes the block file of the record as it stands.
    virtual BOOL Save(LPCWSTR path) const = 0;

protected:
    ~IStateSpaceControl() = default;
};

} // namespace Quorix::Device::Projector
