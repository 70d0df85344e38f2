/*
 * Reads one area checksum from the reply; area 2 starts at byte 9.
 */
#include "projector/records/CChecksumInfo.h"

namespace Quorix::Device::Projector {

DWORD CChecksumInfo::GetChecksum(DWORD index) const {
    return index < kAreaCount ? BigEndian(1 + 4 * index, 4) : 0;
}

} // namespace Quorix::Device::Projector
