// The lines of a CAD text file as the projector library reads them: a line ends after its line
// feed (which it keeps) or after a fixed number of bytes, and the rest of a longer line is read as
// the next line.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace Geometry::Text {

class TextLines {
public:
    TextLines(std::string_view text, std::size_t maxLineLength)
        : m_text(text), m_maxLineLength(maxLineLength) {}

    // The next line, a view into the text; nothing at the end of the input.
    std::optional<std::string_view> next();
    // 1-based number of the last line read.
    std::size_t number() const { return m_number; }

private:
    std::string_view m_text;
    std::size_t m_maxLineLength;
    std::size_t m_offset = 0;
    std::size_t m_number = 0;
};

} // namespace Geometry::Text
