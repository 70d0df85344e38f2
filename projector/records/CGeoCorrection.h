// The geometric correction (50 bytes): four fractions in words 4 to 7.
#pragma once

#include "projector/records/CParameterDSP.h"
#include "projector/records/IGeoCorrection.h"

#include <array>

namespace Quorix::Device::Projector {

class CGeoCorrection final : public Port::CParameterDSP, public IGeoCorrection {
public:
    // 50 bytes hold 16 whole 3-byte words, 0 to 15, with two bytes left over.
    static constexpr DWORD kLength = 50;
    static constexpr DWORD kDspAddress = 0x7800;
    static constexpr LONG kCheckThreshold = 5;
    static constexpr LONG kValueCount = 4;

    CGeoCorrection() : CParameterDSP(kLength) {}

    BYTE* GetData() override { return m_data.data(); }

    // The copy is a separate heap object, which its holder must end with Release.
    IGeoCorrection* Clone() const override { return new CGeoCorrection(*this); }
    LONG GetLength() const override { return GetLengthWord(); }
    double GetValue(LONG index) const override;
    void Release() override { delete this; }
    // Writes the record as it stands; unlike CParameter::Save it sets no length and recomputes no
    // CRC.
    BOOL Save(LPCWSTR path) const override { return SaveBlockFile(path); }

private:
    std::array<BYTE, kLength> m_data{};
};

} // namespace Quorix::Device::Projector
