/*
 * Decodes the fields of the identification reply that need more than a single byte or bit read.
 */
#include "projector/records/CInfo.h"

#include "projector/records/DspWord.h"
#include "projector/records/ModificationTime.h"
#include "projector/records/SerialNumber.h"

namespace Quorix::Device::Projector {

// The version is the number times 100: 213 (2.13) gives 0x444444, 212 still gives 0xFFF.
// CParameter::SetDefaults splits at the same version.
DWORD CInfo::GetMaxIntensity() const {
    return GetFirmwareVersion() > 212 ? 0x444444 : 0xFFF;
}

BOOL CInfo::GetSerialNumber(WCHAR* buffer, DWORD size) const {
    return Port::CopySerialNumber(std::span<const BYTE, Port::kSerialNumberLength>(&m_data[8], 8), buffer,
                                  size);
}

SYSTEMTIME* CInfo::GetModificationTime(SYSTEMTIME* time) const {
    if (time != nullptr) {
        *time = Port::DecodeModificationTime(static_cast<LONG>(Port::ReadDspWordPattern(&m_data[17])),
                                             static_cast<LONG>(Port::ReadDspWordPattern(&m_data[20])));
    }
    return time;
}

} // namespace Quorix::Device::Projector
