/*
 * Splits command text into words and commands and turns single words into numbers and bytes. A
 * line of input goes through SplitWords, the words of the command line through SplitCommands, and
 * both yield the word lists that the parsers take one word at a time. The parsers accept a word as
 * a whole or throw UsageError, so a partly read number does not get through.
 */
#include "tools/kst-projector-sim/CommandWords.h"

#include <charconv>
#include <cmath>

namespace KstProjectorSim {

namespace {

std::uint64_t ParseDigits(std::string_view word, int base) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    // from_chars stops quietly at the first foreign character, so "12a" is caught by the end
    // check. A value beyond 64 bits comes back as an error, and signs are not accepted.
    if (word.empty() || error != std::errc() || end != word.data() + word.size()) {
        throw UsageError("not a number: " + std::string(word));
    }
    return value;
}

} // namespace

std::vector<std::string> SplitWords(std::string_view command) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < command.size()) {
        const std::size_t start = command.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) {
            break;
        }
        // The last word has no blank after it; min turns npos into the end of the text.
        const std::size_t end = std::min(command.find_first_of(" \t\r", start), command.size());
        words.emplace_back(command.substr(start, end - start));
        at = end;
    }
    return words;
}

std::vector<std::vector<std::string>> SplitCommands(const std::vector<std::string>& words) {
    std::vector<std::vector<std::string>> commands;
    std::vector<std::string> command;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string word = words[i];
        // "open", "3,", "info" become the commands {open, 3} and {info}.
        const bool ends = word.ends_with(',');
        if (ends) {
            word.pop_back();
        }
        if (!word.empty()) {
            command.push_back(word);
        }
        // A comma on the very last word closes that command without starting an empty one; a
        // leading or doubled comma is an error.
        if (ends || i + 1 == words.size()) {
            if (command.empty()) {
                throw UsageError("an empty command at word " + std::to_string(i + 1) + " of the commands");
            }
            commands.push_back(std::move(command));
            // A moved-from vector has no guaranteed content, so it is emptied before reuse.
            command.clear();
        }
    }
    return commands;
}

std::uint64_t ParseNumber(std::string_view word, std::uint64_t max) {
    // The prefix is cut off because from_chars does not take it; "0x" alone leaves an empty word,
    // which is refused.
    const bool hex = word.starts_with("0x") || word.starts_with("0X");
    const std::uint64_t value = hex ? ParseDigits(word.substr(2), 16) : ParseDigits(word, 10);
    if (value > max) {
        throw UsageError("number above " + std::to_string(max) + ": " + std::string(word));
    }
    return value;
}

BYTE ParseHexByte(std::string_view word) {
    // Two digits give at most 0xFF, so the cast below loses nothing.
    if (word.size() > 2) {
        throw UsageError("not a hexadecimal byte: " + std::string(word));
    }
    return static_cast<BYTE>(ParseDigits(word, 16));
}

double ParseDecimal(std::string_view word) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars also reads "inf" and "nan", which isfinite turns down. The decimal sign is a
    // point in any locale.
    if (word.empty() || error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
        throw UsageError("not a decimal number: " + std::string(word));
    }
    return value;
}

std::vector<BYTE> ParseHex(std::string_view word) {
    if (word.size() % 2 != 0) {
        throw UsageError("odd number of hexadecimal digits: " + std::string(word));
    }
    std::vector<BYTE> bytes;
    // "0A1F" gives 0x0A and 0x1F; an empty word gives no bytes.
    for (std::size_t i = 0; i < word.size(); i += 2) {
        bytes.push_back(ParseHexByte(word.substr(i, 2)));
    }
    return bytes;
}

} // namespace KstProjectorSim
