#include "dxf/detail/EntityContext.h"

#include "TextConversion.h"
#include "dxf/AciPalette.h"
#include "dxf/DxfError.h"
#include "text/NumberText.h"

#include <cstdio>

namespace Geometry::DXF::detail {

Group EntityContext::next(std::string_view kind) const {
    Group group;
    if (!groups.next(group)) {
        throw DxfError(groups.line(), "end of input inside " + std::string(kind));
    }
    return group;
}

bool EntityStyle::take(const Group& group) {
    if (group.code == 8) {
        m_layer = group.value;
        m_colourIndex = m_layers->colourOf(group.value);
        return true;
    }
    if (group.code == 62) {
        m_colourIndex = Text::leadingInt(group.value);
        return true;
    }
    return false;
}

std::u16string EntityStyle::layer() const {
    return tvx::Cp1252ToUtf16(m_layer);
}

unsigned EntityStyle::colour() const {
    return AciPalette::colourWord(m_colourIndex);
}

std::u16string numberedName(std::string_view prefix, unsigned number) {
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "_%05u", number);
    return tvx::Cp1252ToUtf16(std::string(prefix) + std::string(digits, static_cast<std::size_t>(length)));
}

} // namespace Geometry::DXF::detail
