// Splits DXF text into groups: a code line and a value line.
//
// A line ends after its line feed or after 2050 bytes, whichever comes first; the rest of a longer
// line is read as the next line, as the projector library always has. The code is the line's
// leading decimal integer (leading white space skipped, a sign allowed, stops at the first other
// character; no digits give 0, values beyond the int range saturate). The value loses trailing
// carriage returns, line feeds and spaces and then leading spaces. Values are views into the text,
// which must outlive them.
#pragma once

#include "geometry/text/TextLines.h"

#include <cstddef>
#include <string_view>

namespace Geometry::DXF::detail {

struct Group {
    int code = 0;
    std::string_view value;
};

class GroupReader {
public:
    static constexpr std::size_t kMaxLineLength = 2050;

    explicit GroupReader(std::string_view text) : m_lines(text, kMaxLineLength) {}

    // The next group; false at the end of the input, also when a code line has no value line.
    [[nodiscard]] bool next(Group& group);
    // 1-based number of the last group's code line (0 before the first group).
    std::size_t line() const { return m_codeLine; }

private:
    Text::TextLines m_lines;
    std::size_t m_codeLine = 0;
};

} // namespace Geometry::DXF::detail
