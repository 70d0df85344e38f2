/*
 * Converts between typed values and the byte buffers of the adapter's parameter calls. The typed
 * methods go through the private read and write, which add the gateway's address to each call.
 * Reads fill a local or zeroed buffer, decode it and assign the result only on success, while
 * writes encode into bytes and send them. Failures come back as false; the last error is set here
 * only when a reply arrived but its baud rate could not be used.
 */
#include "gateway/ParameterCodec.h"

#include "platform/win32/LastError.h"

#include <algorithm>
#include <cstring>

namespace Quorix::Gateway {
namespace {

// Only bytes 0 to 12 of an entry are decoded: ten of rate text, then the code and one byte for
// each bus.
constexpr std::size_t kBaudEntrySize = 24;
constexpr std::size_t kBaudRateTextSize = 10;

// Each byte is widened to DWORD before the shift, since a plain byte would be promoted to a signed
// int and 24 places could reach its sign bit. Example: 00 00 03 E8 gives 1000.
DWORD fromBigEndian(const BYTE (&bytes)[4]) {
    return DWORD{bytes[0]} << 24 | DWORD{bytes[1]} << 16 | DWORD{bytes[2]} << 8 | DWORD{bytes[3]};
}

// The leading decimal digits of the text; false when they do not fit 32 bits.
bool parseRate(const BYTE* text, std::size_t size, DWORD& rate) {
    // The limit is checked after each digit, so value never exceeds 32 bits before the next
    // multiplication and the 64-bit sum cannot overflow. "115200" followed by a NUL gives 115200,
    // a text without leading digits gives 0 and counts as success, and 4294967296 is refused at
    // its tenth digit.
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 0xFFFFFFFFu) {
            return false;
        }
    }
    rate = static_cast<DWORD>(value);
    return true;
}

} // namespace

// Callers that need neither the reply's length nor a table index pass null for them.
bool ParameterCodec::read(DWORD id, BYTE* buffer, DWORD size, DWORD* length, DWORD* index) const {
    return m_parameters->ReadParameter(m_addressLow, m_addressHigh, id, buffer, size, length, index) != FALSE;
}

bool ParameterCodec::write(DWORD id, const BYTE* buffer, DWORD size) const {
    return m_parameters->WriteParameter(m_addressLow, m_addressHigh, id, buffer, size) != FALSE;
}

bool ParameterCodec::ReadByte(DWORD id, BYTE& value) const {
    BYTE byte = 0;
    if (!read(id, &byte, 1, nullptr, nullptr)) {
        return false;
    }
    value = byte;
    return true;
}

bool ParameterCodec::ReadNumber(DWORD id, DWORD& value) const {
    BYTE bytes[4] = {};
    if (!read(id, bytes, sizeof bytes, nullptr, nullptr)) {
        return false;
    }
    value = fromBigEndian(bytes);
    return true;
}

bool ParameterCodec::ReadText(DWORD id, DWORD asked, DeviceText& text) const {
    // The buffer is replaced before the read, so after a failure its former content is gone while
    // length still has its old value; callers must go by the result.
    text.bytes.assign(std::size_t{asked} + 1, '\0');
    DWORD length = 0;
    if (!read(id, reinterpret_cast<BYTE*>(text.bytes.data()), asked, &length, nullptr)) {
        return false;
    }
    // A reported length above the size asked for is cut back, so the search stays inside the
    // buffer: 40 reported for 25 asked gives 25. Without a NUL in that range the search returns
    // its end, and the whole range counts as text.
    const std::size_t filled = std::min<std::size_t>(length, asked);
    text.length =
        std::find(text.bytes.begin(), text.bytes.begin() + static_cast<std::ptrdiff_t>(filled), '\0') -
        text.bytes.begin();
    return true;
}

bool ParameterCodec::ReadMacAddress(DWORD id, BYTE (&address)[8]) const {
    BYTE bytes[6] = {};
    if (!read(id, bytes, sizeof bytes, nullptr, nullptr)) {
        return false;
    }
    std::memcpy(address, bytes, sizeof bytes);
    address[6] = 0;
    address[7] = 0;
    return true;
}

bool ParameterCodec::ReadFirmwareVersion(DWORD id, DWORD& version) const {
    BYTE bytes[4] = {};
    // Three bytes are asked for and the fourth stays 0, so 02 05 41 becomes 0x02054100.
    if (!read(id, bytes, 3, nullptr, nullptr)) {
        return false;
    }
    version = fromBigEndian(bytes);
    return true;
}

bool ParameterCodec::ReadBaudEntry(DWORD id, DWORD index, BaudEntry& entry) const {
    BYTE bytes[kBaudEntrySize] = {};
    // The adapter takes the index by pointer, so it gets a local copy.
    DWORD tableIndex = index;
    if (!read(id, bytes, sizeof bytes, nullptr, &tableIndex)) {
        return false;
    }
    DWORD rate = 0;
    if (!parseRate(bytes, kBaudRateTextSize, rate)) {
        // The read itself succeeded here, so the error has to be set explicitly for the caller to
        // learn the reason.
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    entry = BaudEntry{rate, bytes[10], bytes[11], bytes[12]};
    return true;
}

bool ParameterCodec::WriteByte(DWORD id, BYTE value) const {
    return write(id, &value, 1);
}

bool ParameterCodec::WriteNumber(DWORD id, DWORD value) const {
    // The highest byte goes first, the reverse of fromBigEndian: 1000 is sent as 00 00 03 E8.
    const BYTE bytes[4] = {static_cast<BYTE>(value >> 24), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 8), static_cast<BYTE>(value)};
    return write(id, bytes, sizeof bytes);
}

// The text must not be null. Counting stops at maxLength, so a longer text is cut there, and an
// empty one is written with size 0.
bool ParameterCodec::WriteText(DWORD id, LPCSTR text, std::size_t maxLength) const {
    return write(id, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(strnlen(text, maxLength)));
}

// Unlike an empty text, which also has size 0, a command passes a null buffer.
bool ParameterCodec::Command(DWORD id) const {
    return write(id, nullptr, 0);
}

} // namespace Quorix::Gateway
