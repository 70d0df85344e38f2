/*
 * Reads a QMT text by recursive descent: read() handles the file level, and each block method
 * consumes lines up to its own end keyword, calling the next inner method at a start keyword. They
 * share one line source, so a line taken by an inner block is gone for the outer one. Names and
 * colours pass inwards through members: drawing, layer and group each start with the colour of the
 * block around them. entity() combines these into the layer, group and colour of the lines it adds
 * straight to the object.
 */
#include "geometry/qmt/detail/QmtParser.h"

#include "geometry/qmt/QmtError.h"
#include "geometry/text/NumberText.h"
#include "platform/win32/TextConversion.h"

#include <algorithm>
#include <array>

namespace Geometry::QMT::detail {

namespace {

// Up to six numbers from the start of a data line, as scanf("%lf %lf %lf %lf %lf %lf") reads them
// after every comma became a point (decimal commas). Returns how many were read.
int scanNumbers(std::string_view line, std::array<double, 6>& values) {
    // Works on a copy because the commas must be replaced and the view is read-only. "1,5 2,5"
    // becomes "1.5 2.5" and gives two numbers; "1,2" is the single number 1.2, not two.
    std::string text(line);
    std::replace(text.begin(), text.end(), ',', '.');
    std::string_view rest = text;
    int count = 0;
    for (double& value : values) {
        const std::size_t taken = Text::scanDouble(rest, value);
        if (taken == 0) {
            break;
        }
        rest.remove_prefix(taken);
        ++count;
    }
    return count;
}

} // namespace

void QmtParser::read() {
    for (;;) {
        const auto line = m_lines.next();
        if (!line) {
            throw QmtError(m_lines.number(), "end of input before the EOF line");
        }
        if (startsWith(*line, "ID_START")) {
            idBlock();
        } else if (startsWith(*line, "PROJECTION_START")) {
            projection(*line);
        } else if (startsWith(*line, "EOF")) {
            // The only way out without an exception; whatever follows the EOF line is not read.
            return;
        } else {
            throw QmtError(m_lines.number(), "expected ID_START, PROJECTION_START or EOF");
        }
    }
}

// Used inside blocks, where the end of the input is an error. The message names the block and the
// line it began on, because the line where the input ends says little about which block was left
// open.
std::string_view QmtParser::nextLine(std::string_view block, std::size_t startLine) {
    const auto line = m_lines.next();
    if (!line) {
        throw QmtError(m_lines.number(), "end of input inside the " + std::string(block) + " block of line " +
                                             std::to_string(startLine));
    }
    return *line;
}

void QmtParser::idBlock() {
    // ID_SYNTAX "major.minor" changes nothing.
    const std::size_t start = m_lines.number();
    // The condition does all the work: it reads and drops lines up to and including ID_END.
    while (!startsWith(nextLine("ID", start), "ID_END")) {
    }
}

void QmtParser::projection(std::string_view startLine) {
    const std::size_t start = m_lines.number();
    // Without a quote the projection keeps the name it had. PROJECTION_SCALE is not applied (CAD
    // coordinates stay in the file's unit), and its colour line knows only red and yellow.
    if (auto name = quotedName(startLine)) {
        m_projectionName = std::move(*name);
    }
    for (std::string_view line = nextLine("PROJECTION", start); !startsWith(line, "PROJECTION_END");
         line = nextLine("PROJECTION", start)) {
        if (startsWith(line, "PROJECTION_COLOR")) {
            // The colour is not reset when a projection starts, so one without a colour line goes
            // on with that of the projection before it.
            m_projectionColour = namedColour(line, m_projectionColour, false);
        } else if (startsWith(line, "DRAWING_START")) {
            // Returns after DRAWING_END has been consumed, so the loop goes on with the line
            // behind the whole drawing.
            drawing(line);
        }
    }
}

void QmtParser::drawing(std::string_view startLine) {
    const std::size_t start = m_lines.number();
    // A drawing without a quoted name gets an empty one, unlike a projection, so it does not
    // inherit the name of the drawing before it.
    m_drawingName = quotedName(startLine).value_or("");
    // The colour is copied on entry, so a PROJECTION_COLOR line counts only for drawings that
    // start after it. Layers and groups follow the same rule.
    m_drawingColour = m_projectionColour;
    for (std::string_view line = nextLine("DRAWING", start); !startsWith(line, "DRAWING_END");
         line = nextLine("DRAWING", start)) {
        if (startsWith(line, "DRAWING_COLOR")) {
            m_drawingColour = namedColour(line, m_drawingColour);
        } else if (startsWith(line, "LAYER_START")) {
            layer(line);
        }
    }
}

void QmtParser::layer(std::string_view startLine) {
    const std::size_t start = m_lines.number();
    m_layerName = quotedName(startLine).value_or("");
    m_layerColour = m_drawingColour;
    for (std::string_view line = nextLine("LAYER", start); !startsWith(line, "LAYER_END");
         line = nextLine("LAYER", start)) {
        if (startsWith(line, "LAYER_COLOR")) {
            m_layerColour = namedColour(line, m_layerColour);
        } else if (startsWith(line, "GROUP_START")) {
            group(line);
        }
    }
}

void QmtParser::group(std::string_view startLine) {
    const std::size_t start = m_lines.number();
    m_groupName = quotedName(startLine).value_or("");
    m_groupColour = m_layerColour;
    for (std::string_view line = nextLine("GROUP", start); !startsWith(line, "GROUP_END");
         line = nextLine("GROUP", start)) {
        if (startsWith(line, "GROUP_COLOR")) {
            m_groupColour = namedColour(line, m_groupColour);
        } else if (startsWith(line, "ENTITY_START")) {
            entity();
        }
    }
}

void QmtParser::entity() {
    const std::size_t start = m_lines.number();
    // Names "P", "D" and "L" give the layer "P_D_L". Empty names keep their underscores, so three
    // empty ones give "__".
    const std::u16string layer =
        tvx::Cp1252ToUtf16(m_projectionName + "_" + m_drawingName + "_" + m_layerName);
    const std::u16string group = tvx::Cp1252ToUtf16(m_groupName);
    // A local copy, so an ENTITY_COLOR line does not carry over to the next entity of the group.
    // Within the entity it colours the segments added after it.
    unsigned colour = m_groupColour;
    // x, y, z of the current point, then x, y, z of the axis; numbers a data line leaves out keep
    // their values.
    std::array<double, 6> values = {0, 0, 0, 0, 0, 1};
    bool hasPoint = false;
    for (std::string_view line = nextLine("ENTITY", start); !startsWith(line, "ENTITY_END");
         line = nextLine("ENTITY", start)) {
        if (startsWith(line, "ENTITY_COLOR")) {
            colour = namedColour(line, colour);
            continue;
        }
        if (startsWith(line, "ENTITY_CONTINUE") || startsWith(line, "ENTITY_COMMENT")) {
            continue;
        }
        // Taken before the scan, which overwrites values in place; without it the start of the
        // segment would be lost.
        const std::array<double, 6> previous = values;
        // A line that does not start with a number is neither a point nor an error, which is how
        // unknown lines are skipped.
        if (scanNumbers(line, values) == 0) {
            continue;
        }
        // The first point only opens the polyline. Data lines "0 0 0", "10 0" and "10 5" give two
        // segments: (0, 0, 0) to (10, 0, 0), then on to (10, 5, 0). An entity with a single point
        // adds nothing.
        if (hasPoint) {
            // The axis comes from the last three values, so it is the one in force at the end
            // point of the segment.
            m_object.AddLine(layer.c_str(), group.c_str(), u"Line", previous.data(), values.data(),
                             values.data() + 3, 0.0, colour);
        }
        hasPoint = true;
    }
}

} // namespace Geometry::QMT::detail
