// The DXF reader's file structure: sections, end group, group lines, layer table and numbers.
#include "geometry/dxf/AciPalette.h"
#include "geometry/dxf/DxfError.h"
#include "geometry/dxf/detail/GroupReader.h"
#include "geometry/dxf/tests/DxfTestFiles.h"
#include "geometry/model/testing/EntityView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>

namespace Geometry::DXF {
namespace {

using namespace test;
using Model::test::viewAll;

// One complete entity without a separator at either end, so each use supplies the bars around it.
const std::string kLine = "0|LINE|10|1|20|2|30|3|11|4|21|5|31|6";

TEST(DxfStructure, AcceptsOnlySectionsEndedByEof) {
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
        unsigned entities;
    };
    // The reader takes known section names and then the EOF group, and refuses anything else
    // between sections. A LINE inside BLOCKS is not counted, so the long case yields 2, one for
    // each ENTITIES section. The CR LF text is written out in full because dxfLines produces plain
    // line feeds and no padding.
    const Case cases[] = {
        {"empty entities section", dxfLines("0|SECTION|2|ENTITIES|0|ENDSEC|0|EOF"), true, 0},
        {"no EOF group", dxfLines("0|SECTION|2|ENTITIES|0|ENDSEC"), false, 0},
        {"comment before the first section", dxfLines("999|made by hand|0|SECTION|2|ENTITIES|0|ENDSEC|0|EOF"),
         false, 0},
        {"section of another name", dxfLines("0|SECTION|2|ACDSDATA|0|ENDSEC|0|EOF"), false, 0},
        {"empty input", "", false, 0},
        {"skipped sections in any order, twice",
         dxfLines("0|SECTION|2|OBJECTS|0|DICTIONARY|0|ENDSEC|0|SECTION|2|ENTITIES|" + kLine +
                  "|0|ENDSEC|0|SECTION|2|HEADER|9|$INSUNITS|70|4|0|ENDSEC|0|SECTION|2|BLOCKS|" + kLine +
                  "|0|ENDSEC|0|SECTION|2|CLASSES|0|ENDSEC|0|SECTION|2|THUMBNAILIMAGE|0|ENDSEC|0|SECTION|2|"
                  "ENTITIES|" +
                  kLine + "|0|ENDSEC|0|EOF"),
         true, 2},
        // The entity is complete but its section never ends.
        {"end of input in the entities section", dxfLines("0|SECTION|2|ENTITIES|" + kLine), false, 0},
        {"end of input in a skipped section", dxfLines("0|SECTION|2|HEADER|9|$ACADVER|1|AC1009"), false, 0},
        // A code line without its value line.
        {"group cut off", dxfLines("0|SECTION|2|ENTITIES|0|ENDSEC|0"), false, 0},
        {"CR LF and padded values",
         "  0\r\nSECTION  \r\n2\r\n  ENTITIES\r\n0\r\nLINE\r\n10\r\n 1.5 \r\n0\r\nENDSEC\r\n0\r\nEOF\r\n",
         true, 1},
        {"lower-case kind is another entity", entitiesFile("0|line|10|1"), true, 0},
    };
    // The count is checked for refused files as well. A LINE that the input ends on, with no
    // further group 0 behind it, is not added, so that case expects 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool accepted = false;
        const auto object = readDxf(c.text, accepted);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(object->GetCount(), c.entities);
    }
}

TEST(DxfStructure, ErrorNamesTheLine) {
    Model::CObject3D object(u"test");
    try {
        // Calls the reader directly, since readDxf would swallow the exception whose contents are
        // tested here.
        CFormat().ReadBytes(dxfLines("0|SECTION|2|ENTITIES|0|ENDSEC|999|note"), object);
        // Reached only if nothing was thrown; without it an accepted file would pass the test
        // silently.
        FAIL() << "accepted";
    } catch (const DxfError& e) {
        EXPECT_EQ(e.line(), 7u);
        EXPECT_STREQ(e.what(), "DXF line 7: expected a section or EOF, found group 999 \"note\"");
    }
}

TEST(DxfStructure, LinesLongerThan2050BytesAreSplit) {
    // The text value is 2060 bytes: its last 10 bytes become the next line, which shifts every
    // following line by one, so the reader no longer finds ENDSEC and EOF in their places.
    const std::string longText(2060, 'x');
    // Starts as true so that a read that leaves the flag alone cannot pass for a refusal.
    bool accepted = true;
    readDxf(entitiesFile("0|TEXT|1|" + longText), accepted);
    EXPECT_FALSE(accepted);
    // Exactly 2050 bytes and the line feed: the feed alone forms the next (empty) line.
    const std::string text = std::string(2050, '7') + "\nvalue\n";
    // GroupReader is used on its own here to see how the split lines pair up: the digits are the
    // code, the lone line feed its empty value, and "value" the next code.
    detail::GroupReader groups(text);
    detail::Group group;
    // Must hold before group is inspected, as the checks below read what this call filled in.
    ASSERT_TRUE(groups.next(group));
    EXPECT_EQ(group.code, std::numeric_limits<int>::max()); // 2050 digits saturate
    EXPECT_EQ(group.value, "");
    EXPECT_FALSE(groups.next(group)); // the code line "value" has no value line
}

// A facet that makes locale-dependent number parsing expect a comma, so that 1.25 would be read as
// 1.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(DxfNumbers, CommaDecimalLocaleChangesNothing) {
    // The locale owns the facet and deletes it with its last reference, so the bare new needs no
    // delete. The call returns the locale that was in force.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    bool accepted = false;
    const auto object = readDxf(entitiesFile("0|CIRCLE|10|1.25|40|2.5"), accepted);
    // Restored before the first assertion, because a failing ASSERT returns at once and would
    // leave the comma locale set for later tests. readDxf turns reader errors into the flag, so
    // this line is reached for a refused file too.
    std::locale::global(previous);
    ASSERT_TRUE(accepted);
    const auto entities = viewAll(*object);
    ASSERT_EQ(entities.size(), 1u);
    // 1.25 and 2.5 are exact in binary, so equality is the right comparison.
    EXPECT_EQ(entities[0].first[0], 1.25);
    EXPECT_EQ(entities[0].size, 2.5);
}

// A LAYER table of the given entry groups, in a TABLES section before an ENTITIES section.
std::string withLayers(const std::string& layerTable, const std::string& entities) {
    // The VPORT table in front makes the reader pass over a foreign table before it reaches the
    // layers. The layerTable argument starts with the count in group 70 and continues with the
    // entries.
    return dxfLines("0|SECTION|2|TABLES|0|TABLE|2|VPORT|70|1|0|VPORT|2|*ACTIVE|0|ENDTAB|0|TABLE|2|LAYER|" +
                    layerTable + "|0|ENDTAB|0|ENDSEC|0|SECTION|2|ENTITIES|" + entities + "|0|ENDSEC|0|EOF");
}

TEST(DxfLayers, ColourOfAnEntityComesFromItsGroupsOrItsLayer) {
    // A negative index marks a layer as switched off. It is kept as it stands and has no palette
    // entry, so Off is expected black and not green.
    const std::string layers = "70|3|0|LAYER|2|Red|62|1|0|LAYER|2|Off|62|-3|0|LAYER|2|Green|62|3";
    struct Case {
        const char* name;
        std::string text;
        unsigned colour;
        const char* layer;
    };
    // Groups 8 and 62 each set the colour when they are met, so the later one decides. An unknown
    // layer sets white. An explicit empty name finds the declared but missing entry, whose name is
    // empty and whose index is 0, and so gives black, while an entity with no group 8 at all stays
    // white.
    const Case cases[] = {
        {"layer colour", withLayers(layers, "0|LINE|8|Red"), 0x0FFF0000, "Red"},
        {"62 after 8 wins", withLayers(layers, "0|LINE|8|Red|62|3"), 0x0F00FF00, "Red"},
        {"8 after 62 wins", withLayers(layers, "0|LINE|62|3|8|Red"), 0x0FFF0000, "Red"},
        {"by layer (256) has no palette entry", withLayers(layers, "0|LINE|8|Red|62|256"), 0x0F000000, "Red"},
        {"switched-off layer", withLayers(layers, "0|LINE|8|Off"), 0x0F000000, "Off"},
        {"unknown layer is white", withLayers(layers, "0|LINE|8|Blue"), 0x0FFFFFFF, "Blue"},
        {"names compare case-sensitively", withLayers(layers, "0|LINE|8|red"), 0x0FFFFFFF, "red"},
        {"no 8 and no 62", withLayers(layers, "0|LINE"), 0x0FFFFFFF, ""},
        {"no layer table", entitiesFile("0|LINE|8|Red"), 0x0FFFFFFF, "Red"},
        {"palette entry", entitiesFile("0|LINE|62|9"), 0x0F808080, ""},
        {"negative index", entitiesFile("0|LINE|62|-1"), 0x0F000000, ""},
        // Entries beyond the table's count are ignored.
        {"entry beyond the count", withLayers("70|1|0|LAYER|2|A|62|5|0|LAYER|2|B|62|1", "0|LINE|8|B"),
         0x0FFFFFFF, "B"},
        // The count declares two entries, the file gives one: the missing one is empty.
        {"declared entry never given", withLayers("70|2|0|LAYER|2|A|62|5", "0|LINE|8|"), 0x0F000000, ""},
        // A count far beyond the file allocates nothing and reads as the entries there.
        {"huge count", withLayers("70|2147483647|0|LAYER|2|A|62|5", "0|LINE|8|A"), 0x0F0000FF, "A"},
        {"negative count", withLayers("70|-5|0|LAYER|2|A|62|5", "0|LINE|8|A"), 0x0FFFFFFF, "A"},
        {"Windows-1252 name",
         withLayers("70|1|0|LAYER|2|Stra\xDF"
                    "e|62|1",
                    "0|LINE|8|Stra\xDF"
                    "e"),
         0x0FFF0000,
         "Stra\xC3\x9F"
         "e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool accepted = false;
        const auto object = readDxf(c.text, accepted);
        // Ends the whole test at the first refused case, since the checks below need the one
        // entity.
        ASSERT_TRUE(accepted);
        const auto entities = viewAll(*object);
        ASSERT_EQ(entities.size(), 1u);
        EXPECT_EQ(entities[0].colour, c.colour);
        EXPECT_EQ(entities[0].layer, c.layer);
    }
}

// The table starts as A = 1, B = 2 and becomes B = 3, X = 4. Had the second table been appended, A
// would still be red and B would be found with its old colour.
TEST(DxfLayers, LaterLayerTableReusesTheFirstOnesSize) {
    // The second table rewrites entry 1 and cannot grow the table beyond the first one's two
    // entries, so its third entry C is ignored.
    const std::string text = dxfLines(
        "0|SECTION|2|TABLES|0|TABLE|2|LAYER|70|2|0|LAYER|2|A|62|1|0|LAYER|2|B|62|2|0|ENDTAB|0|ENDSEC|"
        "0|SECTION|2|TABLES|0|TABLE|2|LAYER|70|5|0|LAYER|2|B|62|3|0|LAYER|2|X|62|4|0|LAYER|2|C|62|5|"
        "0|ENDTAB|0|ENDSEC|0|SECTION|2|ENTITIES|0|LINE|8|A|0|LINE|8|B|0|LINE|8|C|0|ENDSEC|0|EOF");
    bool accepted = false;
    // Accepted although the second table declares 5 entries and gives one more than fits: surplus
    // entries are no error.
    const auto object = readDxf(text, accepted);
    ASSERT_TRUE(accepted);
    const auto entities = viewAll(*object);
    ASSERT_EQ(entities.size(), 3u);
    EXPECT_EQ(entities[0].colour, 0x0FFFFFFFu); // A was overwritten by B
    EXPECT_EQ(entities[1].colour, 0x0F00FF00u);
    EXPECT_EQ(entities[2].colour, 0x0FFFFFFFu);
}

TEST(DxfLayers, EndOfInputInsideATableFails) {
    // The input ends within a layer entry, within a table of another kind, and after the count but
    // before the first entry.
    const char* texts[] = {"0|SECTION|2|TABLES|0|TABLE|2|LAYER|70|1|0|LAYER|2|A",
                           "0|SECTION|2|TABLES|0|TABLE|2|LTYPE|70|1",
                           "0|SECTION|2|TABLES|0|TABLE|2|LAYER|70|1"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        bool accepted = true;
        readDxf(dxfLines(text), accepted);
        EXPECT_FALSE(accepted);
    }
}

TEST(AciPalette, IndicesAndNearestIndex) {
    struct Case {
        int index;
        unsigned rgb;
    };
    // Some colours occur twice, such as red at 1 and 10 and white at 7 and 255, which matters for
    // the reverse lookup below.
    const Case entries[] = {
        {0, 0x000000},   {1, 0xFF0000},   {2, 0xFFFF00},  {3, 0x00FF00},   {4, 0x00FFFF},   {5, 0x0000FF},
        {6, 0xFF00FF},   {7, 0xFFFFFF},   {8, 0x414141},  {9, 0x808080},   {10, 0xFF0000},  {11, 0xFFAAAA},
        {12, 0xBD0000},  {30, 0xFF7F00},  {91, 0xAAFFAA}, {250, 0x333333}, {251, 0x505050}, {252, 0x696969},
        {253, 0x828282}, {254, 0xBEBEBE}, {255, 0xFFFFFF}};
    for (const Case& c : entries) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(AciPalette::rgb(c.index), c.rgb);
        EXPECT_EQ(AciPalette::colourWord(c.index), 0x0F000000u | c.rgb);
    }
    // Indices outside 0 to 255 give black with the 0x0F byte and do not wrap around to another
    // entry.
    EXPECT_EQ(AciPalette::colourWord(256), 0x0F000000u);
    EXPECT_EQ(AciPalette::colourWord(-1), 0x0F000000u);
    // White is also entry 255, so on equal distance the lower index is expected.
    EXPECT_EQ(AciPalette::nearestIndex(0x0FFFFFFF), 7);
    EXPECT_EQ(AciPalette::nearestIndex(0x0F000000), 0);
    EXPECT_EQ(AciPalette::nearestIndex(0x0F808080), 9);
    // FE0101 is off by one in each channel from FF0000, which entries 1 and 10 share; again the
    // lower one is expected.
    EXPECT_EQ(AciPalette::nearestIndex(0x00FE0101), 1); // nearest, intensity ignored
}

} // namespace
} // namespace Geometry::DXF
