#include "dxf/detail/GroupReader.h"

#include "text/NumberText.h"

#include <algorithm>
#include <cstring>

namespace Geometry::DXF::detail {

bool GroupReader::next(Group& group) {
    const std::string_view codeLine = nextLine();
    if (codeLine.empty()) {
        return false;
    }
    m_codeLine = m_lines;
    std::string_view value = nextLine();
    if (value.empty()) {
        return false;
    }
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) {
        value.remove_suffix(1);
    }
    while (!value.empty() && value.front() == ' ') {
        value.remove_prefix(1);
    }
    group.code = Text::leadingInt(codeLine);
    group.value = value;
    return true;
}

std::string_view GroupReader::nextLine() {
    const std::size_t left = m_text.size() - m_offset;
    if (left == 0) {
        return {};
    }
    const std::size_t limit = std::min(left, kMaxLineLength);
    const char* start = m_text.data() + m_offset;
    const void* feed = std::memchr(start, '\n', limit);
    const std::size_t length = feed != nullptr ? static_cast<const char*>(feed) - start + 1 : limit;
    m_offset += length;
    ++m_lines;
    return {start, length};
}

} // namespace Geometry::DXF::detail
