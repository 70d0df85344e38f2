// The remote-control reply (command 0x02), 3 bytes: key code, focus value, negated sum of the two.
#pragma once

#include "projector/records/CParameterCMD.h"
#include "projector/records/remote/IStatus.h"

#include <array>

namespace Quorix::Device::Projector::Remote {

class CStatus final : public Port::CParameterCMD, public IStatus {
public:
    static constexpr DWORD kLength = 3;

    CStatus() : CParameterCMD(kLength) {}

    BYTE* GetData() override { return m_data.data(); }

    BYTE GetKey() const override { return m_data[0]; }
    BYTE GetFocus() const override { return m_data[1]; }
    void Release() override { delete this; }

    // Byte 2 is the negated sum of bytes 0 and 1.
    BOOL IsCheckOk() const { return IsNegatedSumValid(2); }
    CStatus* Clone() const { return new CStatus(*this); }

private:
    std::array<BYTE, kLength> m_data{};
};

} // namespace Quorix::Device::Projector::Remote
