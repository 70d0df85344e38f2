// What a line of a QMT file says: keywords at its start, a quoted name, a colour word.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Geometry::QMT::detail {

// True when line begins with keyword (case-sensitive).
bool startsWith(std::string_view line, std::string_view keyword);

// The text between the first double quote and the next one (or the end of the line, line feed and
// carriage return excluded); nothing when the line holds no quote.
std::optional<std::string> quotedName(std::string_view line);

// The colour a colour line names ("Red", "Green", "Yellow" anywhere; the last of the three in that
// order wins), or colour unchanged.
unsigned namedColour(std::string_view line, unsigned colour, bool withGreen = true);

} // namespace Geometry::QMT::detail
