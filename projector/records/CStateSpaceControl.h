// A state-space controller (100 bytes): values 0 to 18 are fractions in words 6 to 24, value 19 an
// integer in word 25. The block carries a check of its own in data bytes 14 and 17.
#pragma once

#include "projector/records/CParameterDSP.h"
#include "projector/records/IStateSpaceControl.h"

#include <array>

namespace Quorix::Device::Projector {

class CStateSpaceControl final : public Port::CParameterDSP, public IStateSpaceControl {
public:
    static constexpr DWORD kLength = 100;
    static constexpr DWORD kPhiDspAddress = 0x7600;
    static constexpr DWORD kThetaDspAddress = 0x7700;
    static constexpr LONG kCheckThreshold = 23;
    static constexpr LONG kValueCount = 20;

    CStateSpaceControl() : CParameterDSP(kLength) {}

    BYTE* GetData() override { return m_data.data(); }
    // Data byte 14 is the low 8 bits of the negated sum of data bytes 15 to 77, and data byte 17 is 1.
    virtual BOOL IsValid() const;

    IStateSpaceControl* Clone() const override { return new CStateSpaceControl(*this); }
    LONG GetLength() const override { return GetLengthWord(); }
    double GetValue(LONG index) const override;
    void Release() override { delete this; }
    BOOL Save(LPCWSTR path) const override { return SaveBlockFile(path); }

private:
    std::array<BYTE, kLength> m_data{};
};

} // namespace Quorix::Device::Projector
