// The status reply (command 0x01), 2 bytes: byte 0 bit 0 memory error, bit 1 CRC error; byte 1 bit 0
// ready, bit 2 key pressed, bit 3 local remote address active.
#pragma once

#include "projector/records/CParameterCMD.h"
#include "projector/records/IStatus.h"

#include <array>

namespace Quorix::Device::Projector {

class CStatus final : public Port::CParameterCMD, public IStatus {
public:
    static constexpr DWORD kLength = 2;

    CStatus() : CParameterCMD(kLength) {}

    BYTE* GetData() override { return m_data.data(); }

    BOOL IsCrcError() const override { return Bit(0, 1); }
    BOOL IsMemoryError() const override { return Bit(0, 0); }
    BOOL IsKeyPressed() const override { return Bit(1, 2); }
    BOOL IsLocalAddressActive() const override { return Bit(1, 3); }
    BOOL IsReady() const override { return Bit(1, 0); }
    void Release() override { delete this; }

    CStatus* Clone() const { return new CStatus(*this); }

private:
    std::array<BYTE, kLength> m_data{};
};

} // namespace Quorix::Device::Projector
