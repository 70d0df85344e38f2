/*
 * Converts serial numbers between eight device bytes and wide text.
 */
#include "projector/records/SerialNumber.h"

#include "platform/win32/TextConversion.h"

#include <algorithm>
#include <string>

namespace Quorix::Port {

BOOL CopySerialNumber(std::span<const BYTE, kSerialNumberLength> serial, WCHAR* buffer, DWORD size) {
    if (buffer == nullptr || size <= kSerialNumberLength) {
        return FALSE;
    }
    // Zero padding is converted like any character, so the terminator always lands at index 8.
    for (const BYTE character : serial) {
        *buffer++ = tvx::Cp1252ToUtf16(character);
    }
    *buffer = 0;
    return TRUE;
}

BOOL StoreSerialNumber(const WCHAR* text, DWORD size, std::span<BYTE, kSerialNumberLength> serial) {
    if (text == nullptr || size <= kSerialNumberLength) {
        return FALSE;
    }
    // The search ends at size, so a text without terminator is not read past its buffer.
    const std::u16string_view wide(text, std::find(text, text + size, u'\0') - text);
    const std::string bytes = tvx::Utf16ToCp1252(wide);
    // Cleared first, or a shorter text would keep the tail of the former serial number.
    std::fill(serial.begin(), serial.end(), BYTE{0});
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), serial.size()), serial.begin());
    return TRUE;
}

} // namespace Quorix::Port
