// The checksum reply (command 0x12) in 55 bytes, of which the reply fills 54: a flag byte, nine
// 32-bit big-endian checksums from byte 1 on, unused bytes 37-52 and the negated sum of bytes 0 to 52
// in byte 53.
#pragma once

#include "projector/records/CParameterCMD.h"
#include "projector/records/IChecksumInfo.h"

#include <array>

namespace Quorix::Device::Projector {

class CChecksumInfo final : public Port::CParameterCMD, public IChecksumInfo {
public:
    static constexpr DWORD kLength = 55;
    static constexpr DWORD kReplyLength = 54;
    enum Area : DWORD {
        kBootloader,
        kProgram,
        kParameter,
        kLinearizationPhi,
        kLinearizationTheta,
        kStateSpacePhi,
        kStateSpaceTheta,
        kGeoCorrection,
        kProjection,
        kAreaCount
    };

    CChecksumInfo() : CParameterCMD(kLength) {}

    BYTE* GetData() override { return m_data.data(); }
    // Checksum of area index; 0 for an index outside the nine areas.
    virtual DWORD GetChecksum(DWORD index) const;

    DWORD GetBootloaderChecksum() const override { return GetChecksum(kBootloader); }
    DWORD GetProjectionChecksum() const override { return GetChecksum(kProjection); }
    DWORD GetGeoCorrectionChecksum() const override { return GetChecksum(kGeoCorrection); }
    DWORD GetLinearizationPhiChecksum() const override { return GetChecksum(kLinearizationPhi); }
    DWORD GetLinearizationThetaChecksum() const override { return GetChecksum(kLinearizationTheta); }
    DWORD GetParameterChecksum() const override { return GetChecksum(kParameter); }
    DWORD GetProgramChecksum() const override { return GetChecksum(kProgram); }
    DWORD GetStateSpacePhiChecksum() const override { return GetChecksum(kStateSpacePhi); }
    DWORD GetStateSpaceThetaChecksum() const override { return GetChecksum(kStateSpaceTheta); }
    BYTE GetFlags() const override { return m_data[0]; }
    void Release() override { delete this; }

    // Byte 53 is the negated sum of bytes 0 to 52.
    BOOL IsCheckOk() const { return IsNegatedSumValid(kReplyLength - 1); }
    CChecksumInfo* Clone() const { return new CChecksumInfo(*this); }

private:
    std::array<BYTE, kLength> m_data{};
};

} // namespace Quorix::Device::Projector
