// Any bytes as the lines of a job, index or parameter file, through the line edits.
#include "projector_apps/feskar/operator/DatabaseText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // With "<=" a text ending in LF also yields a last empty line: "a" and LF give "a" and "".
    // Empty input gives one empty line, so the list is never empty here.
    while (start <= text.size()) {
        const std::size_t lf = text.find('\n', start);
        lines.push_back(text.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
        if (lf == std::string::npos) {
            break;
        }
        start = lf + 1;
    }
    // The single-line functions only have to survive each line; their results are not checked.
    for (const std::string& line : lines) {
        (void)tvx::feskar::JobParameterName(line);
        (void)tvx::feskar::ParameterUnits(line);
        (void)tvx::feskar::InsertJobEntry(line, "<TOOLS>", "<TOOL NAME=\"T1\"/>");
    }
    if (const auto edited = tvx::feskar::EditIndex(lines, "\"T1\"", "\t<TOOLINDEX NAME=\"T1\"/>")) {
        // An edit may add one entry and may drop lines after the closing one, so growth by more
        // than one line is an error, and the trap makes the fuzzer report it.
        if (edited->size() > lines.size() + 1) {
            __builtin_trap();
        }
    }
    return 0;
}
