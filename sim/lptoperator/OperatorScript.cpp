/*
 * Turns script text into the fields of OperatorScript, one line at a time. Load trims each line,
 * skips blank ones and comments, and hands the rest to Apply, which splits off the first word and
 * tries the fixed keywords before it takes the word as a command's name. Settings add up: several
 * lines for one command fill the same CommandBehaviour, and a failing Load leaves the lines before
 * the bad one applied.
 */
#include "sim/lptoperator/OperatorScript.h"

#include <charconv>
#include <sstream>

namespace tvx::sim {
namespace {

// The whole text must be one decimal integer from 0 up: "12x", "-1", an empty text and a value too
// large for int all give false.
bool number(std::string_view text, int& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= 0;
}

// Empty items are kept, so the count is the number of commas plus one: "1,,2" gives three items
// and an empty text gives one.
std::vector<std::string> items(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        parts.emplace_back(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) {
            return parts;
        }
        start = comma + 1;
    }
}

// An empty item fails here, which is how "1,,2" is refused although its count is right.
bool allNumbers(const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
        double value = 0;
        const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
        if (result.ec != std::errc() || result.ptr != part.data() + part.size()) {
            return false;
        }
    }
    return true;
}

// The first word and the rest after one blank.
std::pair<std::string_view, std::string_view> firstWord(std::string_view text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, blank), text.substr(blank + 1)};
}

} // namespace

bool OperatorScript::Apply(std::string_view line, std::string& error) {
    const auto [word, rest] = firstWord(line);
    if (word == "header-at-0" && rest.empty()) {
        headerAtZero = true;
        return true;
    }
    if (word == "refuse" && rest.empty()) {
        refuse = true;
        return true;
    }
    if (word == "preline") {
        prelines.emplace_back(rest);
        return true;
    }
    if (word == "orientation") {
        const auto [t, r] = firstWord(rest);
        const std::vector<std::string> tItems = items(t);
        const std::vector<std::string> rItems = items(r);
        // Both lists are checked before a field changes, so a bad line leaves the earlier
        // orientation whole.
        if (tItems.size() != 3 || rItems.size() != 9 || !allNumbers(tItems) || !allNumbers(rItems)) {
            error = "orientation needs TX,TY,TZ and nine matrix values";
            return false;
        }
        translation = std::string(t);
        for (int row = 0; row < 3; ++row) {
            // The nine items come row by row: row 1 joins items 3, 4 and 5. Their text is kept as
            // written, so "1.50" stays "1.50".
            rows[row] = rItems[3 * row];
            for (int col = 1; col < 3; ++col) {
                rows[row] += ',';
                rows[row] += rItems[3 * row + col];
            }
        }
        return true;
    }
    if (word == "after") {
        const auto [ms, sendRest] = firstWord(rest);
        const auto [send, text] = firstWord(sendRest);
        TimedLine timed;
        if (!number(ms, timed.afterMs) || send != "send" || text.empty()) {
            error = "after needs MS send TEXT";
            return false;
        }
        timed.text = std::string(text);
        after.push_back(timed);
        return true;
    }
    const auto [action, argument] = firstWord(rest);
    if (word.empty() || action.empty()) {
        error = "unknown script line";
        return false;
    }
    // number() writes straight into this entry, so the delay and split branches have nothing left
    // to do.
    CommandBehaviour& behaviour = commands[std::string(word)];
    if (action == "silent" && argument.empty()) {
        behaviour.silent = true;
    } else if (action == "close" && argument.empty()) {
        behaviour.close = true;
    } else if (action == "delay" && number(argument, behaviour.delayMs)) {
    } else if (action == "split" && number(argument, behaviour.pieces) && behaviour.pieces > 0) {
    } else if (action == "reply" && !argument.empty()) {
        behaviour.reply = std::string(argument);
    } else {
        error = "unknown action for ";
        error += word;
        return false;
    }
    return true;
}

bool OperatorScript::Load(std::istream& in, std::string& error) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Skipped lines count too, so the reported number matches the file.
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::string reason;
        if (!Apply(line, reason)) {
            error = "line " + std::to_string(number);
            error += ": " + reason;
            return false;
        }
    }
    return true;
}

} // namespace tvx::sim
