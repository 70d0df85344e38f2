#include "geometry/dxf/detail/TablesSection.h"

#include "geometry/dxf/DxfError.h"
#include "geometry/text/NumberText.h"

namespace Geometry::DXF::detail {

namespace {

Group next(GroupReader& groups, const char* where) {
    Group group;
    if (!groups.next(group)) {
        throw DxfError(groups.line(), std::string("end of input inside ") + where);
    }
    return group;
}

// From after the group 2 "LAYER" up to and including the table's ENDTAB.
void readLayerTable(GroupReader& groups, LayerTable& layers) {
    // The table's own groups come before its first code-0 group; 70 is the entry count.
    Group group = next(groups, "the LAYER table");
    for (; group.code != 0; group = next(groups, "the LAYER table")) {
        if (group.code == 70) {
            layers.setCount(Text::leadingInt(group.value));
        }
    }
    layers.beginTable();
    for (;; group = next(groups, "the LAYER table")) {
        if (group.code == 0 && group.value == "ENDTAB") {
            return;
        }
        if (group.code == 0 && group.value == "LAYER") {
            layers.nextEntry();
        } else if (group.code == 2) {
            layers.setName(group.value);
        } else if (group.code == 62) {
            layers.setColour(Text::leadingInt(group.value));
        }
    }
}

} // namespace

void readTablesSection(GroupReader& groups, LayerTable& layers) {
    for (;;) {
        Group group = next(groups, "the TABLES section");
        if (group.code == 0 && group.value == "ENDSEC") {
            return;
        }
        if (group.code != 0 || group.value != "TABLE") {
            continue;
        }
        // A table ends at its ENDTAB; only LAYER tables are read.
        for (;;) {
            group = next(groups, "a table");
            if (group.code == 2 && group.value == "LAYER") {
                readLayerTable(groups, layers);
                break;
            }
            if (group.code == 0 && group.value == "ENDTAB") {
                break;
            }
        }
    }
}

} // namespace Geometry::DXF::detail
