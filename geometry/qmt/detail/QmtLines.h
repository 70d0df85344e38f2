// The lines of a QMT file and what a line says: a line ends after its line feed or after 2050
// bytes (a longer line continues as the next line).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Geometry::QMT::detail {

class QmtLines {
public:
    static constexpr std::size_t kMaxLineLength = 2050;

    explicit QmtLines(std::string_view text) : m_text(text) {}

    // The next line, line feed included; nothing at the end of the input.
    std::optional<std::string_view> next();
    // 1-based number of the last line read.
    std::size_t number() const { return m_number; }

private:
    std::string_view m_text;
    std::size_t m_offset = 0;
    std::size_t m_number = 0;
};

// True when line begins with keyword (case-sensitive).
bool startsWith(std::string_view line, std::string_view keyword);

// The text between the first double quote and the next one (or the end of the line, line feed and
// carriage return excluded); nothing when the line holds no quote.
std::optional<std::string> quotedName(std::string_view line);

// The colour a colour line names ("Red", "Green", "Yellow" anywhere; the last of the three in that
// order wins), or colour unchanged.
unsigned namedColour(std::string_view line, unsigned colour, bool withGreen = true);

} // namespace Geometry::QMT::detail
