/*
 * Cuts a text into lines and picks keywords, names and colours out of them. The lines are views
 * into the text given at construction, so they are valid only while that text lives.
 */
#include "qmt/detail/QmtLines.h"

#include <algorithm>
#include <cstring>

namespace Geometry::QMT::detail {

std::optional<std::string_view> QmtLines::next() {
    // Cannot wrap around: each step advances by at most what is left.
    const std::size_t left = m_text.size() - m_offset;
    if (left == 0) {
        return std::nullopt;
    }
    const std::size_t limit = std::min(left, kMaxLineLength);
    const char* start = m_text.data() + m_offset;
    const void* feed = std::memchr(start, '\n', limit);
    // The feed counts as part of the line. A 3000-byte line comes back as pieces of 2050 and 950
    // bytes, which count as two lines.
    const std::size_t length = feed != nullptr ? static_cast<const char*>(feed) - start + 1 : limit;
    m_offset += length;
    ++m_number;
    return std::string_view(start, length);
}

bool startsWith(std::string_view line, std::string_view keyword) {
    return line.substr(0, keyword.size()) == keyword;
}

std::optional<std::string> quotedName(std::string_view line) {
    const std::size_t open = line.find('"');
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    // A quote at the very end of the line gives an empty name, which differs from no name.
    std::string_view name = line.substr(open + 1);
    name = name.substr(0, name.find('"'));
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) {
        name.remove_suffix(1);
    }
    return std::string(name);
}

unsigned namedColour(std::string_view line, unsigned colour, bool withGreen) {
    struct Named {
        std::string_view word;
        unsigned colour;
    };
    constexpr Named kColours[] = {{"Red", 0x0FFF0000}, {"Green", 0x0F00FF00}, {"Yellow", 0x0FFFFF00}};
    for (const Named& named : kColours) {
        if ((withGreen || named.word != "Green") && line.find(named.word) != std::string_view::npos) {
            colour = named.colour;
        }
    }
    return colour;
}

} // namespace Geometry::QMT::detail
