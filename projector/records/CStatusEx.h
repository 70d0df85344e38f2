// The extended status reply (command 0x05), 3 bytes of condition bits: byte 0 watchdog (0), Y, X and
// P RAM errors (1-3), red and green laser faults (4, 5), mainboard information available (6),
// projection active (7); byte 1 bit 0 projection checksum error; byte 2 checksum errors of the
// bootloader (0), program (1), parameter set (2), linearization PHI and THETA (3, 4), state-space PHI
// and THETA (5, 6) and geometric correction (7).
#pragma once

#include "projector/records/CParameterCMD.h"
#include "projector/records/IStatusEx.h"

#include <array>

namespace Quorix::Device::Projector {

class CStatusEx final : public Port::CParameterCMD, public IStatusEx {
public:
    static constexpr DWORD kLength = 3;

    CStatusEx() : CParameterCMD(kLength) {}

    BYTE* GetData() override { return m_data.data(); }

    BOOL IsWatchdogActive() const override { return Bit(0, 0); }
    BOOL IsLaserFaultRed() const override { return Bit(0, 4); }
    BOOL IsLaserFaultGreen() const override { return Bit(0, 5); }
    BOOL IsMainboardInfoAvailable() const override { return Bit(0, 6); }
    BOOL IsProjectionActive() const override { return Bit(0, 7); }
    BOOL IsOk() const override {
        return (m_data[0] & 0x0E) == 0 && (m_data[1] & 0x01) == 0 && m_data[2] == 0;
    }
    BOOL IsBootloaderError() const override { return Bit(2, 0); }
    BOOL IsGeoCorrectionError() const override { return Bit(2, 7); }
    BOOL IsLinearizationPhiError() const override { return Bit(2, 3); }
    BOOL IsLinearizationThetaError() const override { return Bit(2, 4); }
    BOOL IsParameterError() const override { return Bit(2, 2); }
    BOOL IsPRamError() const override { return Bit(0, 3); }
    BOOL IsProgramError() const override { return Bit(2, 1); }
    BOOL IsProjectionError() const override { return Bit(1, 0); }
    BOOL IsStateSpacePhiError() const override { return Bit(2, 5); }
    BOOL IsStateSpaceThetaError() const override { return Bit(2, 6); }
    BOOL IsXRamError() const override { return Bit(0, 2); }
    BOOL IsYRamError() const override { return Bit(0, 1); }
    void Release() override { delete this; }

    CStatusEx* Clone() const { return new CStatusEx(*this); }

private:
    std::array<BYTE, kLength> m_data{};
};

} // namespace Quorix::Device::Projector
