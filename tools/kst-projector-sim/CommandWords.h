// The words of one tool command and the numbers and byte strings they carry; a word that does not
// parse is bad usage.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace KstProjectorSim {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<std::string> SplitWords(std::string_view command);

// Decimal, or hexadecimal with 0x; at most max.
std::uint64_t ParseNumber(std::string_view word, std::uint64_t max);
// A hexadecimal byte without prefix (a command byte).
BYTE ParseHexByte(std::string_view word);
double ParseDecimal(std::string_view word);
// Pairs of hexadecimal digits.
std::vector<BYTE> ParseHex(std::string_view word);

} // namespace KstProjectorSim
