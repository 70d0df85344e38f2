/*
 * Splits a script line into an optional dialog number and its words. ReadScriptLine strips the
 * "@N" prefix, then splitWords yields the words and, separately, the raw tail, which replaces the
 * split words for steps whose last argument may hold blanks.
 */
#include "platform/win32/driver/ScriptLine.h"

#include <charconv>

namespace tvx::driver {
namespace {

constexpr std::string_view kSeparators = " \t\r\n";

// The words of a line; `rest` receives the text after the first `keep` words, as it stands but for
// the line's end.
std::vector<std::string> splitWords(std::string_view line, std::size_t keep, std::string& rest) {
    std::vector<std::string> words;
    for (std::size_t at = line.find_first_not_of(kSeparators); at != std::string_view::npos;) {
        // Reached only if the line has more than keep words; otherwise rest stays untouched.
        // Blanks inside and at the end of the tail survive.
        if (words.size() == keep) {
            rest = std::string(line.substr(at));
            while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) {
                rest.pop_back();
            }
        }
        const std::size_t end = line.find_first_of(kSeparators, at);
        words.emplace_back(
            line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? end : line.find_first_not_of(kSeparators, end);
    }
    return words;
}

} // namespace

ScriptLine ReadScriptLine(std::string_view line) {
    ScriptLine result;
    if (!line.empty() && line.front() == '@') {
        const std::size_t blank = line.find_first_of(kSeparators);
        // Without a blank the number is left empty and the line is refused: "@2 ok" names dialog
        // 2, but "@2" alone is an error, as is "@2x ok".
        const std::string_view number = line.substr(1, blank == std::string_view::npos ? 0 : blank - 1);
        long n = -1;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
        if (blank == std::string_view::npos || error != std::errc() || end != number.data() + number.size()) {
            result.error = "bad dialog number";
            return result;
        }
        result.dialog = n;
        line = line.substr(blank + 1);
    }
    std::string rest;
    result.words = splitWords(line, 2, rest);
    if (result.words.empty()) {
        result.error = "empty step";
    } else if (result.words.size() > 2 && result.words[0] == "type") {
        result.words.resize(2);
        result.words.push_back(rest);
    } else if (result.words.size() > 1 && result.words[0] == "file") {
        // Split again with keep 1, so that a path such as "my file.txt" stays whole.
        std::string path;
        splitWords(line, 1, path);
        result.words = {"file", path};
    }
    return result;
}

} // namespace tvx::driver
