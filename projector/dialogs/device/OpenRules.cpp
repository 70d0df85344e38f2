/*
 * Formats device entries and progress texts, and packs an address and firmware version into one
 * number for a list entry or into a byte record. DeviceEntryValue and the two Entry functions are
 * inverses and must change together.
 */
#include "projector/dialogs/device/OpenRules.h"

#include <algorithm>
#include <cstring>

namespace Quorix::Device::Projector {
namespace {

constexpr std::size_t kSerialCharacters = 8;

std::u16string decimal(unsigned value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

} // namespace

std::u16string DeviceEntryText(std::u16string_view serial, BYTE address, WORD firmware) {
    return std::u16string(serial) + u" (A: " + decimal(address) + u", V: " + decimal(firmware / 100U) + u"." +
           decimal(firmware % 100U) + u")";
}

DWORD DeviceEntryValue(BYTE address, WORD firmware) {
    // Address 5 with firmware 213 gives 0x00D50005.
    return (DWORD{firmware} << 16) | address;
}

BYTE EntryAddress(DWORD value) {
    return static_cast<BYTE>(value & 0xFFU);
}

WORD EntryFirmware(DWORD value) {
    return static_cast<WORD>(value >> 16);
}

void WriteDeviceRecord(DeviceRecord& record, BYTE address, WORD firmware, std::u16string_view serial) {
    const std::u16string_view kept = serial.substr(0, std::min(serial.size(), kSerialCharacters));
    // The array holds the longest case: one address byte, two firmware bytes, eight characters and
    // a terminator of two bytes each, 21 in all. Words are stored low byte first, whatever the
    // host's byte order.
    BYTE bytes[3 + 2 * (kSerialCharacters + 1)] = {address, static_cast<BYTE>(firmware & 0xFFU),
                                                   static_cast<BYTE>(firmware >> 8)};
    std::size_t at = 3;
    for (const char16_t c : kept) {
        bytes[at++] = static_cast<BYTE>(c & 0xFFU);
        bytes[at++] = static_cast<BYTE>(c >> 8);
    }
    bytes[at++] = 0;
    bytes[at++] = 0;
    // Copies just the bytes filled in: a serial of three characters writes 11 bytes and leaves the
    // rest of the record as it was.
    std::memcpy(&record, bytes, at);
}

std::u16string ProgressText(std::u16string_view format, unsigned address) {
    std::u16string text(format);
    const std::size_t at = text.find(u"%u");
    // Replaces the first "%u" by hand, so other percent signs stay as they are and a format
    // without one is returned unchanged.
    if (at != std::u16string::npos) {
        text.replace(at, 2, decimal(address));
    }
    return text;
}

std::u16string PositionCaption(std::u16string_view label, int position) {
    const std::string digits = std::to_string(position);
    return std::u16string(label) + u": " + std::u16string(digits.begin(), digits.end());
}

} // namespace Quorix::Device::Projector
