// The QMT reader against hand-written files.
#include "geometry/model/CObject3D.h"
#include "geometry/model/testing/EntityView.h"
#include "geometry/qmt/CFormat.h"
#include "geometry/qmt/QmtError.h"

#include <gtest/gtest.h>

namespace Geometry::QMT {
namespace {

using Model::test::EntityView;
using Model::test::expectEntities;
using Model::test::Vec;
using Model::test::viewAll;

// kGreen equals the parser's initial projection colour, so it is what a segment gets when no block
// around it names a colour.
constexpr unsigned kRed = 0x0FFF0000, kGreen = 0x0F00FF00, kYellow = 0x0FFFFF00;

// The defaults match the names that file() writes: projection P1, drawing D1 and layer L1 joined
// by underscores, and group G1. The default axis is the one expected when no data line carries six
// numbers.
EntityView line(Vec start, Vec end, unsigned colour, Vec axis = {0, 0, 1}, const char* layer = "P1_D1_L1",
                const char* group = "G1") {
    EntityView v;
    v.type = 2, v.name = "Line", v.layer = layer, v.group = group, v.colour = colour;
    v.first = start, v.second = end, v.axis = axis;
    return v;
}

// A whole file around the lines of one entity block.
std::string file(const std::string& drawingLines, const std::string& entityLines,
                 const std::string& tail = "EOF\n") {
    // Both inserted strings must be empty or end with a line feed, or the keyword after them would
    // be glued to their last line. drawingLines come before LAYER_START, so a colour set there is
    // passed down through layer and group to the entity.
    return "ID_START\nID_SYNTAX \"1.0\"\nID_END\n"
           "PROJECTION_START \"P1\"\nPROJECTION_SCALE \"mm\"\nDRAWING_START \"D1\"\n" +
           drawingLines + "LAYER_START \"L1\"\nGROUP_START \"G1\"\nENTITY_START \"E1\"\n" + entityLines +
           "ENTITY_END\nGROUP_END\nLAYER_END\nDRAWING_END\nPROJECTION_END\n" + tail;
}

using Model::test::ReadResult;

// A rejected text still yields the entities stored before the error, which StructureFaults counts.
ReadResult read(const std::string& text) {
    return Model::test::readWith<CFormat, QmtError>(text);
}

// The first point of an entity only sets a start, and each later line with numbers draws a segment
// from the point before it, so four points give three lines. In the short-line case "5" replaces x
// alone: (1, 2, 3) is followed by (5, 2, 3), while the blank, wordy and comment lines add no
// point.
TEST(QmtReader, EntityBlocksBecomeLines) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<EntityView> expected;
    };
    const Case cases[] = {
        {"four data lines give three lines",
         file("", "0 0 0\n1 0 0\n1 1 0\n0 1 0\n"),
         {line({0, 0, 0}, {1, 0, 0}, kGreen), line({1, 0, 0}, {1, 1, 0}, kGreen),
          line({1, 1, 0}, {0, 1, 0}, kGreen)}},
        {"entity colour changes the segments after it",
         file("", "0 0 0\n1 0 0\nENTITY_COLOR \"Red\"\n2 0 0\n"),
         {line({0, 0, 0}, {1, 0, 0}, kGreen), line({1, 0, 0}, {2, 0, 0}, kRed)}},
        {"drawing colour reaches every segment",
         file("DRAWING_COLOR \"Yellow\"\n", "0 0 0\n1 0 0\n"),
         {line({0, 0, 0}, {1, 0, 0}, kYellow)}},
        {"red and yellow on one line: yellow",
         file("DRAWING_COLOR Red or Yellow\n", "0 0 0\n1 0 0\n"),
         {line({0, 0, 0}, {1, 0, 0}, kYellow)}},
        // Decimal commas; the missing axis keeps (0, 0, 1).
        {"decimal commas", file("", "0 0 0\n1,5 2,0 3,0\n"), {line({0, 0, 0}, {1.5, 2, 3}, kGreen)}},
        {"six numbers set the axis",
         file("", "0 0 0\n1 0 0 0 1 0\n2 0 0\n"),
         {line({0, 0, 0}, {1, 0, 0}, kGreen, {0, 1, 0}), line({1, 0, 0}, {2, 0, 0}, kGreen, {0, 1, 0})}},
        // Missing values keep the previous point's; a line without numbers changes nothing.
        {"short and empty data lines",
         file("", "1 2 3\n\nno numbers\n5\nENTITY_COMMENT 9 9 9\n"),
         {line({1, 2, 3}, {5, 2, 3}, kGreen)}},
        {"unknown lines inside blocks are skipped",
         file("DRAWING_HEIGHT 5\nsomething\n", "0 0 0\n1 0 0\n"),
         {line({0, 0, 0}, {1, 0, 0}, kGreen)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = read(c.text);
        // A non-fatal check, so the entities are still compared when a text is unexpectedly
        // rejected, and the later cases still run.
        EXPECT_TRUE(r.accepted);
        expectEntities(r.entities, c.expected);
    }
}

// The first projection covers names with gaps: a drawing name without its closing quote still
// reads as Dr, and a GROUP_START without a name gives an empty group. The second uses CR LF line
// ends, which must not show up in names or stop keywords from matching. Neither projection needs
// an ID block before it.
TEST(QmtReader, NamesAndColoursOfTheBlocks) {
    const std::string text =
        "PROJECTION_START \"Pr\"\nPROJECTION_COLOR Green Yellow\n"
        "DRAWING_START \"Dr\nLAYER_START \"La\"\nLAYER_COLOR \"Red\"\nGROUP_START\n"
        "ENTITY_START\n0 0 0\n1 0 0\nENTITY_END\nGROUP_END\nLAYER_END\nDRAWING_END\n"
        "PROJECTION_END\n"
        // No quote: the projection keeps its name; green is not a projection colour.
        "PROJECTION_START\nPROJECTION_COLOR \"Green\"\nDRAWING_START \"Caf\xE9\"\r\n"
        "LAYER_START \"L\"\r\nGROUP_START \"G\"\r\nENTITY_START\r\n0 0 0\r\n1 0 0\r\n"
        "ENTITY_END\r\nGROUP_END\r\nLAYER_END\r\nDRAWING_END\r\nPROJECTION_END\r\nEOF\r\n";
    const ReadResult r = read(text);
    EXPECT_TRUE(r.accepted);
    // The first line is red because the layer's colour replaces the yellow inherited from the
    // projection. The second is yellow because that colour outlives the first projection and
    // "Green" does not replace it. The single byte E9 of the name is expected as the UTF-8 pair C3
    // A9.
    expectEntities(r.entities, {line({0, 0, 0}, {1, 0, 0}, kRed, {0, 0, 1}, "Pr_Dr_La", ""),
                                line({0, 0, 0}, {1, 0, 0}, kYellow, {0, 0, 1}, "Pr_Caf\xC3\xA9_L", "G")});
}

// A text is accepted only when a line starting with EOF is reached at file level; what follows on
// that line or after it does not matter. At file level a blank or unknown line is an error,
// although the same line inside a drawing is skipped.
TEST(QmtReader, StructureFaults) {
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
        // Entities left in the object, also when the text is rejected: reading does not roll back
        // what it has already added.
        std::size_t lines;
    };
    const Case cases[] = {
        {"ends inside a group block, keeping its lines",
         "PROJECTION_START\nDRAWING_START\nLAYER_START\nGROUP_START\nENTITY_START\n0 0 0\n1 1 "
         "1\nENTITY_END\n",
         false, 1},
        {"blank line at file level", file("", "0 0 0\n1 0 0\n", "\nEOF\n"), false, 1},
        {"no EOF line", file("", "0 0 0\n1 0 0\n", ""), false, 1},
        {"keywords are case-sensitive", "id_start\nEOF\n", false, 0},
        {"text after EOF is not read", "EOF of file\ngarbage", true, 0},
        {"empty input", "", false, 0},
        {"ID block never ends", "ID_START\nID_SYNTAX \"1.0\"\n", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = read(c.text);
        EXPECT_EQ(r.accepted, c.accepted);
        EXPECT_EQ(r.entities.size(), c.lines);
    }
}

TEST(QmtReader, ErrorNamesTheBlock) {
    Model::CObject3D object(u"test");
    try {
        CFormat().ReadBytes("ID_START\nPROJECTION_START\n", object);
        FAIL() << "accepted";
    } catch (const QmtError& e) {
        EXPECT_STREQ(e.what(), "QMT line 2: end of input inside the ID block of line 1");
    }
}

TEST(QmtReader, LinesLongerThan2050BytesAreSplit) {
    // The comment line is 2060 bytes: its last 10 bytes ("EOF" and padding) form a line of their own.
    const std::string text = "ID_START\n" + std::string(2050, 'c') + "ID_END    \nEOF\n";
    // The first piece takes exactly the 2050 c bytes, so ID_END starts the next piece and closes
    // the block.
    EXPECT_TRUE(read(text).accepted);
    const std::string cut = "ID_START\n" + std::string(2049, 'c') + "ID_END    \nEOF\n";
    EXPECT_FALSE(read(cut).accepted); // ID_END no longer starts a line
}

} // namespace
} // namespace Geometry::QMT
