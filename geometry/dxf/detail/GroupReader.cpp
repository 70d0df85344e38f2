/*
 * Pairs each code line with the line after it and trims the value by narrowing a view, so the text
 * itself is neither copied nor changed.
 */
#include "geometry/dxf/detail/GroupReader.h"

#include "geometry/text/NumberText.h"

namespace Geometry::DXF::detail {

bool GroupReader::next(Group& group) {
    const auto codeLine = m_lines.next();
    if (!codeLine) {
        return false;
    }
    // Taken before the value line is read, so line() still names the code line when its value is
    // missing.
    m_codeLine = m_lines.number();
    auto value = m_lines.next();
    if (!value) {
        return false;
    }
    while (!value->empty() && (value->back() == '\r' || value->back() == '\n' || value->back() == ' ')) {
        value->remove_suffix(1);
    }
    while (!value->empty() && value->front() == ' ') {
        value->remove_prefix(1);
    }
    group.code = Text::leadingInt(*codeLine);
    group.value = *value;
    return true;
}

} // namespace Geometry::DXF::detail
