/*
 * Gathers an entity's layer and colour as its groups go by, converting them to wide text and a
 * colour word only when asked.
 */
#include "geometry/dxf/detail/EntityStyle.h"

#include "geometry/dxf/AciPalette.h"
#include "geometry/text/NumberText.h"
#include "platform/win32/TextConversion.h"

namespace Geometry::DXF::detail {

bool EntityStyle::take(const Group& group) {
    if (group.code == 8) {
        m_layer = group.value;
        // Looked up at once, so the layer table must be filled before entities are read.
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

} // namespace Geometry::DXF::detail
