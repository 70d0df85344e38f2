/*
 * Decodes big-endian fields and verifies the check byte of command replies, reading through Byte.
 */
#include "projector/records/CParameterCMD.h"

namespace Quorix::Port {

DWORD CParameterCMD::BigEndian(DWORD index, DWORD count) const {
    DWORD value = 0;
    for (DWORD i = 0; i < count; ++i) {
        value = value << 8 | Byte(index + i);
    }
    return value;
}

// The sum wraps at 8 bits: bytes adding up to 0x1F0 leave 0xF0, so the check byte must be 0x10.
BOOL CParameterCMD::IsNegatedSumValid(DWORD checkIndex) const {
    BYTE sum = 0;
    for (DWORD i = 0; i < checkIndex; ++i) {
        sum = static_cast<BYTE>(sum + Byte(i));
    }
    return static_cast<BYTE>(0 - sum) == Byte(checkIndex) ? TRUE : FALSE;
}

} // namespace Quorix::Port
