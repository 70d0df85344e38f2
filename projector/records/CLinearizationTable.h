// A linearization table (500 bytes): the 129 table values in words 9 to 137 and two trailing values
// in words 138 and 139, all fractions; words 7 and 8 the modification date and time. The record also
// keeps the table's static slope.
#pragma once

#include "projector/records/CParameterDSP.h"
#include "projector/records/ILinearizationTable.h"

#include <array>

namespace Quorix::Device::Projector {

class CLinearizationTable final : public Port::CParameterDSP, public ILinearizationTable {
public:
    static constexpr DWORD kLength = 500;
    static constexpr DWORD kPhiDspAddress = 0x7000;
    static constexpr DWORD kThetaDspAddress = 0x7400;
    static constexpr LONG kCheckThreshold = 137;
    static constexpr LONG kValueCount = 129;

    CLinearizationTable() : CParameterDSP(kLength) {}

    BYTE* GetData() override { return m_data.data(); }
    virtual CLinearizationTable* Clone() const { return new CLinearizationTable(*this); }

    LONG GetLength() const override { return GetLengthWord(); }
    SYSTEMTIME* GetModificationTime(SYSTEMTIME* time) const override;
    double GetTrailingValue1() const override;
    double GetTrailingValue2() const override;
    float GetSlope() const override { return m_slope; }
    double GetValue(LONG index) const override;
    double GetDeviation(LONG index) const override;
    LONG GetCount() const override { return kValueCount; }
    void Release() override { delete this; }
    BOOL Save(LPCWSTR path) const override { return SaveBlockFile(path); }

    // The slope of the straight line through the middle of the table: the mean over i = 30 to 98
    // (without 64) of value(i) x 64 / (i - 64).
    void ComputeSlope();

private:
    std::array<BYTE, kLength> m_data{};
    float m_slope = 0.0f;
};

} // namespace Quorix::Device::Projector
