// The open dialog's rules: the list entry of a found device, its item value, and the device record
// written from it.
#pragma once

#include "platform/win32/WinTypes.h"
#include "projector/control/DeviceRecord.h"

#include <string>
#include <string_view>

namespace Quorix::Device::Projector {

// "SERIAL (A: address, V: major.minor)", the minor part not padded.
std::u16string DeviceEntryText(std::u16string_view serial, BYTE address, WORD firmware);
// Firmware x100 in the high 16 bits, the address in the low 16 bits.
DWORD DeviceEntryValue(BYTE address, WORD firmware);
BYTE EntryAddress(DWORD value);
WORD EntryFirmware(DWORD value);
// Writes the record byte by byte: address, firmware little-endian, at most 8 characters of the serial
// and a terminator; the tenth character is left as it was.
void WriteDeviceRecord(DeviceRecord& record, BYTE address, WORD firmware, std::u16string_view serial);
// The progress format with its first "%u" replaced by the address.
std::u16string ProgressText(std::u16string_view format, unsigned address);
// "LABEL: position", the caption of a trackbar's group.
std::u16string PositionCaption(std::u16string_view label, int position);

} // namespace Quorix::Device::Projector
