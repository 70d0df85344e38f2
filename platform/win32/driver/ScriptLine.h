// A script line of the dialog driver, read into its words: "@N " first names the N-th open dialog;
// words are separated by blanks, tabs, carriage returns and line feeds; after "type ID" the rest of
// the line is one word, as it stands, and after "file" the rest is the path.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvx::driver {

struct ScriptLine {
    std::optional<long> dialog; // from "@N ", else the innermost dialog
    std::vector<std::string> words;
    std::string error; // "bad dialog number" or "empty step"; then nothing else is set
};

ScriptLine ReadScriptLine(std::string_view line);

} // namespace tvx::driver
