// Layer and colour of a DXF entity.
#pragma once

#include "geometry/dxf/detail/GroupReader.h"
#include "geometry/dxf/detail/LayerTable.h"

#include <string>
#include <string_view>

namespace Geometry::DXF::detail {

// Layer (8) and colour index (62), which every kind reads; whichever comes later wins. Without
// either the colour index is 7 (white) and the layer name empty.
class EntityStyle {
public:
    explicit EntityStyle(const LayerTable& layers) : m_layers(&layers) {}

    // True when group was an 8 or a 62 and has been taken.
    bool take(const Group& group);
    void setColourIndex(int index) { m_colourIndex = index; }

    // The layer name as wide text (Windows-1252 in the file).
    std::u16string layer() const;
    // The colour word of the current index.
    unsigned colour() const;

private:
    const LayerTable* m_layers;
    std::string_view m_layer;
    int m_colourIndex = LayerTable::kDefaultColour;
};

} // namespace Geometry::DXF::detail
