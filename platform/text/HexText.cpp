/*
 * Writes each byte as two digits, high half first, so 0xA5 gives set[10] and then set[5]; the
 * std::byte overload reinterprets its span and forwards to the other.
 */
#include "platform/text/HexText.h"

namespace tvx {

std::string HexText(std::span<const unsigned char> bytes, HexDigits digits) {
    const char* const set = digits == HexDigits::upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const unsigned char b : bytes) {
        text += set[b >> 4];
        text += set[b & 0x0F];
    }
    return text;
}

std::string HexText(std::span<const std::byte> bytes, HexDigits digits) {
    return HexText(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), digits);
}

} // namespace tvx
