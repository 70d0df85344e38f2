// One projector found on a bus, as Detect and the open dialog store it for callers: 23 bytes with no
// gaps, the firmware version little-endian.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector {

#pragma pack(push, 1)
struct DeviceRecord {
    BYTE address;
    WORD firmwareVersion; // x 100
    // Up to 8 characters and a terminator; the tenth character is left as it was.
    WCHAR serialNumber[10];
};
#pragma pack(pop)
static_assert(sizeof(DeviceRecord) == 23);

} // namespace Quorix::Device::Projector
