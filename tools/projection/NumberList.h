// Strict parsing of the tool's numbers: the whole text must be the number (or list), nothing else.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace ProjectionTool {

// A decimal floating-point number as strtod reads it; nothing when text holds anything else.
std::optional<double> ParseNumber(std::string_view text);

// Comma-separated numbers, as many as one of the counts allows; nothing otherwise.
std::optional<std::vector<double>> ParseNumbers(std::string_view text,
                                                std::initializer_list<std::size_t> counts);

// A colour word 0xIIRRGGBB: "0x" and one to eight hexadecimal digits.
std::optional<unsigned> ParseColour(std::string_view text);

} // namespace ProjectionTool
