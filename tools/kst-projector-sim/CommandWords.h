// The words of the tool's commands and the numbers and byte strings they carry; a word that does not
// parse is wrong usage.
#pragma once

#include "platform/win32/WinTypes.h"
#include "tools/common/CommandLine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace KstProjectorSim {

using tvx::cli::UsageError;

// A line of standard input as the words of one command.
std::vector<std::string> SplitWords(std::string_view command);
// The words after the options as commands: "," ends a command, standing alone or ending a word
// ("open 3, info"). UsageError for an empty command.
std::vector<std::vector<std::string>> SplitCommands(const std::vector<std::string>& words);

// Decimal, or hexadecimal with 0x; at most max.
std::uint64_t ParseNumber(std::string_view word, std::uint64_t max);
// A hexadecimal byte without prefix (a command byte).
BYTE ParseHexByte(std::string_view word);
double ParseDecimal(std::string_view word);
// Pairs of hexadecimal digits.
std::vector<BYTE> ParseHex(std::string_view word);

} // namespace KstProjectorSim
