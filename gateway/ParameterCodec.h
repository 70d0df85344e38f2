// The encodings of a gateway's parameters on the adapter's parameter interface: bytes, 32-bit numbers
// (big-endian on the wire), texts, commands, the MAC address, the firmware version and the entries of
// the baud table. Reads go into buffers of the codec's own; nothing of a reply is trusted beyond the
// size asked for.
#pragma once

#include "platform/quorix/QuorixControl.h"

#include <cstddef>
#include <vector>

namespace Quorix::Gateway {

// A text read from the device: the bytes in a buffer one longer than asked for (so that it always
// ends in a terminator) and the text's length, which stops at the first NUL, the reply's length or
// the size asked for, whichever comes first.
struct DeviceText {
    std::vector<char> bytes;
    std::size_t length = 0;
};

// One entry of the baud table.
struct BaudEntry {
    DWORD rate = 0;
    BYTE code = 0;
    DWORD firstBus = 0;
    DWORD secondBus = 0;
};

class ParameterCodec {
public:
    ParameterCodec(IParameters* parameters, DWORD addressLow, DWORD addressHigh)
        : m_parameters(parameters), m_addressLow(addressLow), m_addressHigh(addressHigh) {}

    bool ReadByte(DWORD id, BYTE& value) const;
    bool ReadNumber(DWORD id, DWORD& value) const;
    bool ReadText(DWORD id, DWORD asked, DeviceText& text) const;
    // Six bytes of address, handed out as eight with the last two 0.
    bool ReadMacAddress(DWORD id, BYTE (&address)[8]) const;
    // Major, minor and revision letter into the top three bytes of the number, the low byte 0.
    bool ReadFirmwareVersion(DWORD id, DWORD& version) const;
    // The 24-byte entry of that index; the rate is the decimal text of bytes 0..9. A rate that does
    // not fit 32 bits fails with last error 13.
    bool ReadBaudEntry(DWORD id, DWORD index, BaudEntry& entry) const;

    // A BOOL goes as 1 for any non-zero value.
    bool WriteByte(DWORD id, BYTE value) const;
    bool WriteNumber(DWORD id, DWORD value) const;
    // The text's characters up to its terminator, at most maxLength, without the terminator.
    bool WriteText(DWORD id, LPCSTR text, std::size_t maxLength) const;
    bool Command(DWORD id) const;

private:
    bool read(DWORD id, BYTE* buffer, DWORD size, DWORD* length, DWORD* index) const;
    bool write(DWORD id, const BYTE* buffer, DWORD size) const;

    IParameters* m_parameters;
    DWORD m_addressLow;
    DWORD m_addressHigh;
};

} // namespace Quorix::Gateway
