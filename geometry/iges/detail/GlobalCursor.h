// Reads the parameters of an IGES global section one after the other: texts as Hollerith strings
// (count, H, that many characters), other values up to their delimiter. Parameters end at the
// record delimiter.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Geometry::IGS::detail {

class GlobalCursor {
public:
    explicit GlobalCursor(std::string_view text) : m_text(text) {}

    // The next parameter as a Hollerith string, up to its delimiter.
    std::optional<std::string> text();
    // The next parameter's Hollerith string; the cursor stays after its text (skip() passes the
    // delimiter). Nothing when it is missing or malformed (a count beyond the text included); an
    // empty parameter gives an empty text.
    std::optional<std::string> hollerith();
    // The next parameter's text up to its delimiter; nothing when it is missing.
    std::optional<std::string_view> field();
    // Passes the rest of the parameter and its delimiter.
    void skip();

    void setDelimiter(char delimiter) { m_delimiter = delimiter; }
    void setRecordDelimiter(char delimiter) { m_recordDelimiter = delimiter; }

private:
    bool isEnd(char c) const { return c == m_delimiter || c == m_recordDelimiter; }
    bool more() const { return m_pos < m_text.size() && !m_ended; }

    std::string_view m_text;
    std::size_t m_pos = 0;
    char m_delimiter = ',';
    char m_recordDelimiter = ';';
    bool m_ended = false; // the record delimiter was passed
};

} // namespace Geometry::IGS::detail
