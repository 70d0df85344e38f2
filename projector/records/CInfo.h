// The identification reply (command 0x10), 24 bytes: firmware version x 100 (bytes 0-1, big-endian),
// error bits (byte 2), state bits (byte 3), device, laser and Peltier temperatures (4-6), run-time
// frequency (7), serial number (8-15), the parameter set's modification date and time (17-19, 20-22,
// 24-bit little-endian) and the negated sum of bytes 0 to 22 (23).
#pragma once

#include "projector/records/CParameterCMD.h"
#include "projector/records/IInfo.h"

#include <array>

namespace Quorix::Device::Projector {

class CInfo final : public Port::CParameterCMD, public IInfo {
public:
    static constexpr DWORD kLength = 24;

    CInfo() : CParameterCMD(kLength) {}

    BYTE* GetData() override { return m_data.data(); }

    DWORD GetMaxIntensity() const override;
    DWORD GetFirmwareVersion() const override { return BigEndian(0, 2); }
    DWORD GetDeviceTemperature() const override { return Byte(4); }
    DWORD GetLaserTemperature() const override { return Byte(5); }
    DWORD GetPeltierTemperature() const override { return Byte(6); }
    DWORD GetFrequency() const override { return Byte(7); }
    BOOL GetSerialNumber(WCHAR* buffer, DWORD size) const override;
    SYSTEMTIME* GetModificationTime(SYSTEMTIME* time) const override;
    BOOL IsCrcError() const override { return Bit(2, 1); }
    BOOL IsMemoryError() const override { return Bit(2, 0); }
    BOOL IsKeyPressed() const override { return Bit(3, 2); }
    BOOL IsLocalAddressActive() const override { return Bit(3, 3); }
    BOOL IsReady() const override { return Bit(3, 0); }
    void Release() override { delete this; }

    // Byte 23 is the negated sum of bytes 0 to 22.
    BOOL IsCheckOk() const { return IsNegatedSumValid(23); }
    CInfo* Clone() const { return new CInfo(*this); }

private:
    std::array<BYTE, kLength> m_data{};
};

} // namespace Quorix::Device::Projector
