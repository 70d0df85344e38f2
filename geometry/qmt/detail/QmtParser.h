// Reads the blocks of a QMT file into a 3D object. Block names and colours hold while the file is
// read; every block starts with the colour of the block around it.
#pragma once

#include "geometry/math/CVector3D.h"
#include "geometry/model/IObject3D.h"
#include "geometry/qmt/detail/QmtLineText.h"
#include "geometry/text/TextLines.h"

#include <string>
#include <string_view>

namespace Geometry::QMT::detail {

class QmtParser {
public:
    // A line ends after its line feed or after 2050 bytes (a longer line continues as the next).
    static constexpr std::size_t kMaxLineLength = 2050;

    QmtParser(std::string_view text, Model::IObject3D& object)
        : m_lines(text, kMaxLineLength), m_object(object) {}

    // Throws QmtError at the end of the input inside a block or at an unknown line at file level.
    void read();

private:
    // The next line of the block that began at startLine; end of input throws.
    std::string_view nextLine(std::string_view block, std::size_t startLine);
    void idBlock();
    void projection(std::string_view startLine);
    void drawing(std::string_view startLine);
    void layer(std::string_view startLine);
    void group(std::string_view startLine);
    void entity();

    Text::TextLines m_lines;
    Model::IObject3D& m_object;
    std::string m_projectionName; // 8-bit text as in the file
    std::string m_drawingName;
    std::string m_layerName;
    std::string m_groupName;
    unsigned m_projectionColour = 0x0F00FF00; // green unless the projection names another
    unsigned m_drawingColour = 0;
    unsigned m_layerColour = 0;
    unsigned m_groupColour = 0;
};

} // namespace Geometry::QMT::detail
