/*
 * Computes the checksum bit by bit, without a table, low bit first; an empty span gives 0.
 */
#include "projector/records/Crc16.h"

namespace Quorix::Port {

WORD Crc16(std::span<const BYTE> bytes) {
    WORD crc = 0;
    for (const BYTE byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) != 0 ? static_cast<WORD>((crc >> 1) ^ 0xA001) : static_cast<WORD>(crc >> 1);
        }
    }
    return crc;
}

} // namespace Quorix::Port
