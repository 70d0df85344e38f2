/*
 * Breaks text files into lines, lines into words and words into numbers, each step taking the
 * output of the one before. Blank lines are kept, so a line's index plus one is its number in the
 * file.
 */
#include "sim/laserguide/TextLines.h"

#include <charconv>
#include <cmath>
#include <fstream>

namespace tvx::sim::laserguide {

std::optional<std::vector<std::string>> ReadTextLines(const std::string& localPath) {
    // Binary mode leaves CR LF untranslated; the loop removes the CR itself.
    std::ifstream in(localPath, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(" \t", at)) != std::string_view::npos) {
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        words.emplace_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

bool ReadNumbers(const std::vector<std::string>& words, double* out, std::size_t count) {
    // Too few words fail, while words after the first count are ignored.
    if (words.size() < count) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& word = words[i];
        // from_chars refuses a leading plus, so one is skipped: "+5" reads as 5. A lone "+" is not
        // skipped and fails.
        const char* begin = word.data() + (word.size() > 1 && word[0] == '+' ? 1 : 0);
        const auto [end, ec] = std::from_chars(begin, word.data() + word.size(), out[i]);
        if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(out[i])) {
            return false;
        }
    }
    return true;
}

} // namespace tvx::sim::laserguide
