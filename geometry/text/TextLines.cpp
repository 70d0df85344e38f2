/*
 * Cuts the text into successive views, each ending after a line feed or at the length limit,
 * whichever comes first. With a limit of 4, "abcdef\n" gives "abcd" and then "ef\n", and the line
 * number rises by two.
 */
#include "geometry/text/TextLines.h"

#include <algorithm>
#include <cstring>

namespace Geometry::Text {

std::optional<std::string_view> TextLines::next() {
    const std::size_t left = m_text.size() - m_offset;
    if (left == 0) {
        return std::nullopt;
    }
    const std::size_t limit = std::min(left, m_maxLineLength);
    const char* start = m_text.data() + m_offset;
    // Only limit bytes are searched, so a line feed just behind a full line becomes a line of its
    // own.
    const void* feed = std::memchr(start, '\n', limit);
    const std::size_t length =
        feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - start) + 1 : limit;
    m_offset += length;
    ++m_number;
    return std::string_view(start, length);
}

} // namespace Geometry::Text
