/*
 * Walks the text with one position that only moves forward. hollerith() stops before the
 * delimiter, while text() and field() also pass it through skip(). Once the record delimiter is
 * passed or a text proves malformed, more() is false and later reads give nothing.
 */
#include "geometry/iges/detail/GlobalCursor.h"

namespace Geometry::IGS::detail {

std::optional<std::string> GlobalCursor::text() {
    auto value = hollerith();
    if (value) {
        skip();
    }
    return value;
}

std::optional<std::string> GlobalCursor::hollerith() {
    if (!more()) {
        return std::nullopt;
    }
    std::size_t pos = m_pos;
    while (pos < m_text.size() && m_text[pos] == ' ') {
        ++pos;
    }
    if (pos < m_text.size() && isEnd(m_text[pos])) {
        m_pos = pos;
        return std::string();
    }
    std::size_t count = 0;
    std::size_t digits = 0;
    // Nine digits at most keep the count within 32 bits. The count, not a delimiter, ends the
    // text: 4HA,BC, gives A,BC.
    for (; pos < m_text.size() && m_text[pos] >= '0' && m_text[pos] <= '9' && digits < 9; ++pos, ++digits) {
        count = count * 10 + static_cast<std::size_t>(m_text[pos] - '0');
    }
    // The subtraction cannot wrap, because pos is known to be below the size by then.
    if (digits == 0 || pos >= m_text.size() || m_text[pos] != 'H' || count > m_text.size() - pos - 1) {
        m_pos = m_text.size();
        return std::nullopt;
    }
    std::string value(m_text.substr(pos + 1, count));
    m_pos = pos + 1 + count;
    return value;
}

std::optional<std::string_view> GlobalCursor::field() {
    if (!more()) {
        return std::nullopt;
    }
    const std::size_t start = m_pos;
    skip();
    std::string_view value = m_text.substr(start, m_pos - start);
    if (!value.empty() && isEnd(value.back())) {
        value.remove_suffix(1);
    }
    return value;
}

void GlobalCursor::skip() {
    while (m_pos < m_text.size() && !isEnd(m_text[m_pos])) {
        ++m_pos;
    }
    if (m_pos < m_text.size()) {
        // If both delimiters are the same character, it counts as the parameter delimiter and
        // reading goes on.
        m_ended = m_text[m_pos] == m_recordDelimiter && m_text[m_pos] != m_delimiter;
        ++m_pos;
    }
}

} // namespace Geometry::IGS::detail
