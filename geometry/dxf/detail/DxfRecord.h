// The text of one DXF record: groups of a code line and a value line, each ending with CR LF.
// Numbers are written in fixed notation with six decimals (as C's "%lf", but independent of the
// process locale).
#pragma once

#include "geometry/math/CVector3D.h"

#include <string>
#include <string_view>

namespace Geometry::DXF::detail {

class DxfRecord {
public:
    DxfRecord& add(int code, std::string_view value);
    DxfRecord& add(int code, double value);
    DxfRecord& addIndex(int code, int value);
    // Groups code, code + 10 and code + 20 with x, y and z.
    DxfRecord& add(int code, const CVector3D& point);

    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace Geometry::DXF::detail
