// Test helper: DXF text written as groups separated by '|' ("0|LINE|8|Walls"), one line each.
#pragma once

#include "geometry/dxf/CFormat.h"
#include "geometry/model/CObject3D.h"

#include <memory>
#include <string>
#include <string_view>

namespace Geometry::DXF::test {

inline std::string dxfLines(std::string_view groups) {
    std::string text;
    for (const char c : groups) {
        text += c == '|' ? '\n' : c;
    }
    return text + "\n";
}

// An ENTITIES section with the given groups, ending the file.
inline std::string entitiesFile(std::string_view groups) {
    return dxfLines("0|SECTION|2|ENTITIES|" + std::string(groups) + "|0|ENDSEC|0|EOF");
}

// Reads text into a new object; accepted tells whether the reader read the file to its end.
inline std::unique_ptr<Model::CObject3D> readDxf(std::string_view text, bool& accepted) {
    auto object = std::make_unique<Model::CObject3D>(u"test");
    try {
        CFormat().ReadBytes(text, *object);
        accepted = true;
    } catch (const std::exception&) {
        accepted = false;
    }
    return object;
}

} // namespace Geometry::DXF::test
