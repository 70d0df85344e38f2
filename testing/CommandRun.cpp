/*
 * Splits a command's output once, on construction, into text lines and their JSON readings, held
 * index for index; the searches look through those lists and never at the raw text.
 */
#include "testing/CommandRun.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tvx::test {

CommandRun::CommandRun(int exitCode, std::string output, std::string errorOutput)
    : exit(exitCode), text(std::move(output)), errors(std::move(errorOutput)) {
    std::size_t start = 0;
    // The end of the text also closes a line, and a final newline adds no empty one: "a\n" gives
    // one line, "a\n\nb" gives three.
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        textLines.push_back(text.substr(start, end - start));
        // With exceptions turned off, a line that is not JSON still adds an entry, so both lists
        // keep the same length.
        lines.push_back(nlohmann::json::parse(textLines.back(), nullptr, false));
        start = end + 1;
    }
}

bool CommandRun::Has(const nlohmann::json& wanted) const {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

std::vector<std::string> CommandRun::LinesWith(const std::string& part) const {
    std::vector<std::string> found;
    std::copy_if(textLines.begin(), textLines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.find(part) != std::string::npos; });
    return found;
}

int CommandRun::Count(const std::string& part) const {
    return static_cast<int>(LinesWith(part).size());
}

} // namespace tvx::test
