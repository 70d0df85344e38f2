// CRC-16/ARC (reflected polynomial 0xA001, initial value 0, no final XOR), the check of the DSP
// memory blocks, the parameter-set files and the mainboard reply.
#pragma once

#include "platform/win32/WinTypes.h"

#include <span>

namespace Quorix::Port {

WORD Crc16(std::span<const BYTE> bytes);

} // namespace Quorix::Port
