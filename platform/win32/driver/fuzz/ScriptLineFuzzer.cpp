// Every line of the input read as a dialog script line: it ends, and no word is empty or holds a
// separator (but the rest-of-line words of "type" and "file").
#include "platform/win32/driver/ScriptLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const tvx::driver::ScriptLine line = tvx::driver::ReadScriptLine(text.substr(0, end));
        const bool wholeRest = !line.words.empty() && (line.words[0] == "type" || line.words[0] == "file");
        for (std::size_t i = 0; i < line.words.size(); ++i) {
            const bool rest = wholeRest && i == line.words.size() - 1 && i > 0;
            if (!rest &&
                (line.words[i].empty() || line.words[i].find_first_of(" \t\r\n") != std::string::npos)) {
                std::abort();
            }
        }
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return 0;
}
