/*
 * Turns option text into numbers and reports malformed text by an empty optional instead of an
 * exception. ParseNumbers cuts its list at the commas and passes each piece to ParseNumber, so one
 * bad piece, also an empty one as in "1,,2", rejects the whole list.
 */
#include "tools/projection/NumberList.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace ProjectionTool {

std::optional<double> ParseNumber(std::string_view text) {
    // strtod skips leading blanks and takes words such as "nan" and "inf"; the tool wants plain numbers.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
                   c == 'e' || c == 'E';
        })) {
        return std::nullopt;
    }
    // strtod needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // Catches text made of allowed characters that is no single number: in "1-2" strtod stops
    // after the 1.
    if (end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<double>> ParseNumbers(std::string_view text,
                                                std::initializer_list<std::size_t> counts) {
    std::vector<double> numbers;
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma the length is npos, so the piece is the whole rest.
        const std::optional<double> number = ParseNumber(text.substr(0, comma));
        if (!number) {
            return std::nullopt;
        }
        numbers.push_back(*number);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    if (std::find(counts.begin(), counts.end(), numbers.size()) == counts.end()) {
        return std::nullopt;
    }
    return numbers;
}

std::optional<unsigned> ParseColour(std::string_view text) {
    // Eight digits at most fit into 32 bits, so the loop below cannot overflow.
    if (text.size() < 3 || text.size() > 10 || (text.substr(0, 2) != "0x" && text.substr(0, 2) != "0X")) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : text.substr(2)) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        const unsigned digit =
            std::isdigit(static_cast<unsigned char>(c))
                ? static_cast<unsigned>(c - '0')
                : static_cast<unsigned>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        // For "0x1F" the value goes from 1 to 1 * 16 + 15 = 31.
        value = value * 16 + digit;
    }
    return value;
}

} // namespace ProjectionTool
