/*
 * Reads DXF text section by section and leaves writing to DxfWriter. One GroupReader moves forward
 * through the bytes and is shared with the section readers, each of which consumes its own ENDSEC,
 * so the main loop meets only section starts and EOF. Layers gathered from TABLES serve the
 * entities read after it.
 */
#include "geometry/dxf/CFormat.h"

#include "geometry/dxf/DxfError.h"
#include "geometry/dxf/DxfWriter.h"
#include "geometry/dxf/detail/EntitiesSection.h"
#include "geometry/dxf/detail/TablesSection.h"

#include <string>

namespace Geometry::DXF {

namespace {

using detail::Group;
using detail::GroupReader;

bool isSkippedSection(std::string_view name) {
    return name == "HEADER" || name == "CLASSES" || name == "BLOCKS" || name == "OBJECTS" ||
           name == "THUMBNAILIMAGE";
}

void skipSection(GroupReader& groups, std::string_view name) {
    Group group;
    do {
        // Only a code-0 ENDSEC ends the section; the same text under another code is passed over
        // as content.
        if (!groups.next(group)) {
            throw DxfError(groups.line(), "end of input inside the " + std::string(name) + " section");
        }
    } while (group.code != 0 || group.value != "ENDSEC");
}

} // namespace

void CFormat::ReadBytes(std::string_view bytes, Model::IObject3D& object) const {
    GroupReader groups(bytes);
    detail::LayerTable layers;
    detail::EntityCounters counters;
    const detail::EntityContext context{groups, object, layers, counters};
    Group group;
    while (groups.next(group)) {
        if (group.code == 0 && group.value == "SECTION") {
            // The section's name follows as a group of its own with code 2, so the next pass of
            // the loop picks the reader.
            continue;
        }
        if (group.code == 2 && isSkippedSection(group.value)) {
            skipSection(groups, group.value);
        } else if (group.code == 2 && group.value == "TABLES") {
            detail::readTablesSection(groups, layers);
        } else if (group.code == 2 && group.value == "ENTITIES") {
            detail::readEntitiesSection(context);
        } else if (group.code == 0 && group.value == "EOF") {
            return;
        } else {
            // At most 40 characters of the value are quoted, which keeps the message short when
            // the input is not DXF and a line is very long.
            throw DxfError(groups.line(), "expected a section or EOF, found group " +
                                              std::to_string(group.code) + " \"" +
                                              std::string(group.value.substr(0, 40)) + "\"");
        }
    }
    throw DxfError(groups.line(), "end of input before the EOF group");
}

BOOL CFormat::Write(Model::IByteWriter& file, const Model::IObject3D& object) const noexcept {
    return DxfWriter::write(file, object);
}

} // namespace Geometry::DXF
