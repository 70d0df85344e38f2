// What a command printed and how it ended, its output read as lines of text and as JSON Lines.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tvx::test {

struct CommandRun {
    CommandRun() = default;
    // The run of a command that ended with `exit` after printing `text` (and `errors` kept apart).
    CommandRun(int exit, std::string text, std::string errors);

    int exit = -1;                      // -1: the command did not run or did not exit by itself
    std::string text;                   // its standard output, as it came
    std::string errors;                 // its standard error, when kept apart (ErrorOutput::keep)
    std::vector<std::string> textLines; // the lines of the text, without their ends
    std::vector<nlohmann::json> lines;  // each line as JSON; a line that is none reads as a discarded value

    // Whether a line is this JSON value.
    bool Has(const nlohmann::json& wanted) const;
    // The lines of text that contain `part`, in order, and how many there are.
    std::vector<std::string> LinesWith(const std::string& part) const;
    int Count(const std::string& part) const;
};

} // namespace tvx::test
