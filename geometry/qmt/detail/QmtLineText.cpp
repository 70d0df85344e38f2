/*
 * Finds keywords, names and colours in single lines by plain text search, keeping no state between
 * calls.
 */
#include "geometry/qmt/detail/QmtLineText.h"

namespace Geometry::QMT::detail {

bool startsWith(std::string_view line, std::string_view keyword) {
    // substr stops at the line's end, so a line shorter than the keyword simply compares unequal.
    return line.substr(0, keyword.size()) == keyword;
}

std::optional<std::string> quotedName(std::string_view line) {
    const std::size_t open = line.find('"');
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view name = line.substr(open + 1);
    // Without a closing quote the rest of the line is kept, and the loop below strips its line
    // end.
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
    // Runs through the whole table without stopping, so a later word overrides an earlier one.
    for (const Named& named : kColours) {
        if ((withGreen || named.word != "Green") && line.find(named.word) != std::string_view::npos) {
            colour = named.colour;
        }
    }
    return colour;
}

} // namespace Geometry::QMT::detail
