// The mainboard reply (command 0x11), 51 bytes, big-endian fields: basic temperature (0), version
// (1), system error (2), status bits (3), laser temperatures A and B (4-5, 6-7), Peltier temperature
// (8-9) and power (10-11, signed), fan (12), red laser time (13-15), temperature sum (16-19) and
// temperature (20-21), the same for the green laser (22-30), galvanometer time (31-33), voltages A,
// D, C, B (34-37), currents A and B (38-41), an extra byte (42), and the CRC-16 of bytes 1 to 47 in
// bytes 48 (high) and 49 (low). Temperatures t read as t x 0.25 - 273, voltage bytes v as
// v x 5000 / 256 millivolts.
#pragma once

#include "projector/records/CParameterCMD.h"
#include "projector/records/mainboard/IInfo.h"

#include <array>

namespace Quorix::Device::Projector::Mainboard {

class CInfo final : public Port::CParameterCMD, public IInfo {
public:
    static constexpr DWORD kLength = 51;

    CInfo() : CParameterCMD(kLength) {}

    BYTE* GetData() override { return m_data.data(); }

    BYTE GetFan() const override { return m_data[12]; }
    DWORD GetVoltageD() const override { return Millivolts(35); }
    DWORD GetVoltageA() const override { return Millivolts(34); }
    WORD GetCurrentB() const override { return static_cast<WORD>(BigEndian(40, 2)); }
    WORD GetCurrentA() const override { return static_cast<WORD>(BigEndian(38, 2)); }
    DWORD GetVoltageB() const override { return Millivolts(37); }
    DWORD GetVoltageC() const override { return Millivolts(36); }
    BYTE GetBasicTemperature() const override { return m_data[0]; }
    float GetLaserTemperatureB() const override { return Temperature(6); }
    float GetLaserTemperatureA() const override { return Temperature(4); }
    BYTE GetExtraByte() const override { return m_data[42]; }
    float GetGreenLaserTemperature() const override { return Temperature(29); }
    float GetRedLaserTemperature() const override { return Temperature(20); }
    float GetGreenLaserMeanTemperature() const override { return MeanTemperature(25, GetGreenLaserTime()); }
    float GetRedLaserMeanTemperature() const override { return MeanTemperature(16, GetRedLaserTime()); }
    DWORD GetGalvanometerTime() const override { return BigEndian(31, 3); }
    DWORD GetGreenLaserTime() const override { return BigEndian(22, 3); }
    DWORD GetRedLaserTime() const override { return BigEndian(13, 3); }
    SHORT GetPeltierPower() const override { return static_cast<SHORT>(BigEndian(10, 2)); }
    float GetPeltierTemperature() const override { return Temperature(8); }
    BYTE GetStatusBits() const override { return m_data[3]; }
    BYTE GetSystemError() const override { return m_data[2]; }
    BYTE GetVersion() const override { return m_data[1]; }
    BOOL IsDsp() const override { return Bit(3, 4); }
    BOOL IsGreen() const override { return Bit(3, 6); }
    BOOL IsRed() const override { return Bit(3, 5); }
    BOOL IsUnderOneMinute() const override { return Bit(3, 2); }
    BOOL IsLaserOk() const override { return Bit(3, 0); }
    BOOL IsPeltierOk() const override { return Bit(3, 1); }
    void Release() override { delete this; }

    // Bytes 48 (high) and 49 (low) hold the CRC-16 of bytes 1 to 47.
    BOOL IsCheckOk() const;
    CInfo* Clone() const { return new CInfo(*this); }

private:
    float Temperature(DWORD index) const { return static_cast<float>(BigEndian(index, 2)) * 0.25f - 273.0f; }
    // The temperature sum at index over time minutes; a time of 0 gives -273.
    float MeanTemperature(DWORD index, DWORD time) const;
    DWORD Millivolts(DWORD index) const { return m_data[index] * 5000u / 256u; }

    std::array<BYTE, kLength> m_data{};
};

} // namespace Quorix::Device::Projector::Mainboard
