// Bytes as hexadecimal text, two digits a byte, with nothing between: the form in which tools,
// simulations and stand-ins write raw bytes.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace tvx {

enum class HexDigits { upper, lower };

std::string HexText(std::span<const std::byte> bytes, HexDigits digits = HexDigits::upper);
std::string HexText(std::span<const unsigned char> bytes, HexDigits digits = HexDigits::upper);

} // namespace tvx
