// The parameter set (DSP block 0x7200, 150 bytes). Payload words: 3 record identifier, 4-6 serial
// number (bytes 12-19), 7 and 8 modification date and time, 9 bus address | 0x80, 10 baud-rate
// divisor, 12 local remote-control address, 15 intensity, 16 deflection limit, 17 and 18 offsets
// PHI and THETA (angle words), 19 and 20 slopes PHI and THETA (fractions), 24 flag bits, 31 duty
// cycle (fraction), 32 time-out in ms, 34 filter (fraction), 38 temperature, 39 tracking detection
// threshold; the rest are tuning words. Written with N = 37, the CRC in word 40.
#pragma once

#include "projector/records/CParameterDSP.h"
#include "projector/records/IParameter.h"

#include <array>
#include <span>

namespace Quorix::Device::Projector {

class CParameter final : public Port::CParameterDSP, public IParameter {
public:
    static constexpr DWORD kLength = 150;
    static constexpr DWORD kDspAddress = 0x7200;
    static constexpr LONG kCheckThreshold = 36;
    static constexpr LONG kSavedLength = 37;
    // The longest parameter file that fits the record: 3 x 46 + 6 bytes.
    static constexpr DWORD kMaxFileLength = kLength / 3 - 4;
    static constexpr DWORD kMaxFileBytes = 3 * kMaxFileLength + 6;

    CParameter() : CParameterDSP(kLength) {}

    BYTE* GetData() override { return m_data.data(); }
    virtual BOOL SetCushion(BOOL on);
    virtual BOOL SetLin(BOOL on);
    virtual BOOL SetServiceLin(BOOL on);
    virtual BOOL SetGeo(BOOL on);
    virtual BOOL SetServiceGeo(BOOL on);
    virtual BOOL SetLut(BOOL on);
    // TRUE only when other exists, both data lengths are equal and not zero, and a data byte differs.
    virtual BOOL Differs(const Port::CParameterCMD* other) const;
    // Reads a parameter file of at most kMaxFileBytes bytes and loads it as Load of its bytes does.
    virtual BOOL Load(LPCWSTR path);
    // Factory values in words 9 to 39 (words 0 to 8 and from 40 on stay): address 1, 115200 baud,
    // intensity full scale of the firmware, limit 41.4 degrees, offsets 0, slopes 0.5, cushion,
    // linearization, geometric correction, local remote address and look-up table on, service modes
    // and red tracking off, duty cycle and filter 0xA3D7, time-out 60000 ms, temperature 47,
    // threshold 2, tuning words their defaults.
    virtual void SetDefaults(DWORD firmwareVersion);
    // Stores the text's first 8 Windows-1252 bytes (padded with zero bytes) as the serial number;
    // text must not be null and size must be above 8.
    virtual BOOL SetSerialNumber(const WCHAR* text, DWORD size);
    virtual BOOL SetTemperature(DWORD celsius); // 0 to 47
    virtual BOOL SetLimit(double degrees);
    virtual BOOL SetOffsetPhi(double degrees);
    virtual BOOL SetOffsetTheta(double degrees);
    // ORs the mask into word index (on) or clears it there (off).
    virtual BOOL SetBits(DWORD index, DWORD mask, BOOL on);

    // A parameter file: L, then K, then 3L bytes standing for words 4 to L + 3. It is taken when
    // L <= 46, it is 3L + 6 bytes long and K equals words 1 and 3 (24-bit patterns); then words 9 to
    // L + 3 come from the file and words 0 to 8 stay. Anything else changes nothing.
    BOOL Load(std::span<const BYTE> file);

    BOOL SetTrackingRed(BOOL on) override;
    BOOL SetLocalRemoteActive(BOOL on) override;
    IParameter* Clone() const override { return new CParameter(*this); }
    DWORD GetAddress() const override;
    DWORD GetBaudRate() const override;
    BOOL GetSerialNumber(WCHAR* buffer, DWORD size) const override;
    LONG GetTemperature() const override;
    SYSTEMTIME* GetModificationTime(SYSTEMTIME* time) const override;
    LONG GetLength() const override { return GetLengthWord(); }
    LONG GetIntensity() const override;
    double GetLimit() const override;
    double GetOffsetPhi() const override;
    double GetOffsetTheta() const override;
    double GetSlopePhi() const override;
    double GetSlopeTheta() const override;
    LONG GetLocalAddress() const override;
    LONG GetThreshold() const override;
    double GetDutyCycle() const override;
    double GetFilter() const override;
    LONG GetTimeout() const override;
    BOOL IsCushion() const override;
    BOOL IsServiceLin() const override;
    BOOL IsLin() const override;
    BOOL IsGeo() const override;
    BOOL IsServiceGeo() const override;
    BOOL IsLocalRemoteActive() const override;
    BOOL IsLut() const override;
    BOOL IsTrackingRed() const override;
    void Release() override { delete this; }
    BOOL Save(LPCWSTR path) override;
    BOOL SetAddress(DWORD address) override;
    BOOL SetBaudRate(DWORD baud) override;
    BOOL SetIntensity(DWORD value) override;
    BOOL SetLocalAddress(DWORD address) override;
    BOOL SetThreshold(DWORD threshold) override;
    BOOL SetDutyCycle(double fraction) override;
    BOOL SetTimeout(DWORD ms) override;

private:
    BOOL IsFlag(int bit) const;
    BOOL SetFlag(int bit, BOOL on);
    // Stores value in word index when it is at most maximum.
    BOOL SetBounded(DWORD index, DWORD value, DWORD maximum);
    BOOL SetDegrees(DWORD index, double degrees);

    std::array<BYTE, kLength> m_data{};
};

} // namespace Quorix::Device::Projector
