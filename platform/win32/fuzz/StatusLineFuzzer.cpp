// The first byte is the width; the rest is parts separated by newlines, each starting with its kind
// ('c' caption, 'p' progress, 'e' elapsed time, 'l' the label of the next part, 'u' the end of one line
// of the status and the start of the next, anything else a text). The lines of one status are fitted
// one after the other by one layout. Every line must fit the width (each code point takes at least one
// column) and be valid UTF-8.
#include "platform/win32/StatusLine.h"
#include "platform/win32/TextConversion.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void checkLine(tvx::StatusLineLayout& layout, const std::vector<tvx::StatusPart>& parts,
               std::size_t columns) {
    const std::string line = layout.Fit(parts, columns);
    std::size_t codePoints = 0;
    for (const char c : line) {
        codePoints += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    if (codePoints > columns || tvx::Utf16ToUtf8(tvx::Utf8ToUtf16(line)) != line) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t columns = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    tvx::StatusLineLayout layout;
    std::vector<tvx::StatusPart> parts;
    std::string label;
    for (std::size_t begin = 0; begin < input.size();) {
        const std::size_t end = std::min(input.find('\n', begin), input.size());
        const std::string_view part = input.substr(begin, end - begin);
        begin = end + 1;
        if (part.empty()) {
            continue;
        }
        const std::string text(part.substr(1));
        if (part[0] == 'u') {
            checkLine(layout, parts, columns);
            parts.clear();
        } else if (part[0] == 'l') {
            label = text;
        } else {
            const tvx::StatusPartKind kind = part[0] == 'c'   ? tvx::StatusPartKind::Caption
                                             : part[0] == 'p' ? tvx::StatusPartKind::Progress
                                             : part[0] == 'e' ? tvx::StatusPartKind::Elapsed
                                                              : tvx::StatusPartKind::Text;
            parts.push_back({kind, text, label});
            label.clear();
        }
    }
    checkLine(layout, parts, columns);
    return 0;
}
