// What every entity kind's reader works with: the groups, the model, the layers and the counters
// that number generated group names. Each reader reads its entity's groups up to and including the
// next code-0 group and returns that group.
#pragma once

#include "dxf/detail/GroupReader.h"
#include "dxf/detail/LayerTable.h"
#include "model/IObject3D.h"

#include <string>
#include <string_view>

namespace Geometry::DXF::detail {

// Numbers of generated group names; they start at 0 for every file.
struct EntityCounters {
    unsigned polylines = 0;
    unsigned lightPolylines = 0;
    unsigned splines = 0;
    unsigned faces = 0;
};

struct EntityContext {
    GroupReader& groups;
    Model::IObject3D& object;
    const LayerTable& layers;
    EntityCounters& counters;

    // The next group of an entity of kind; end of input throws.
    Group next(std::string_view kind) const;
};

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

// "PREFIX_%05u" with number.
std::u16string numberedName(std::string_view prefix, unsigned number);

} // namespace Geometry::DXF::detail
