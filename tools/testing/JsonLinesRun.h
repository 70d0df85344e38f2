// A tool run as a person runs it from a shell, its standard output read as JSON Lines.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tvx::testing {

struct JsonLinesRun {
    int exit = -1; // -1: the command did not run or did not exit by itself
    std::vector<nlohmann::json> lines;
    std::string text; // all it printed, as it came

    bool Has(const nlohmann::json& wanted) const {
        for (const nlohmann::json& line : lines) {
            if (line == wanted) {
                return true;
            }
        }
        return false;
    }
};

// Runs the shell command line; a line that is no JSON reads as a discarded value.
inline JsonLinesRun RunJsonLines(const std::string& command) {
    JsonLinesRun run;
    std::FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) {
        return run;
    }
    std::string text;
    char buffer[65536];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        run.text += buffer;
        text += buffer;
        if (text.back() == '\n') {
            run.lines.push_back(nlohmann::json::parse(text, nullptr, false));
            text.clear();
        }
    }
    const int status = ::pclose(out);
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace tvx::testing
