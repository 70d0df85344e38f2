/*
 * Checks the stroke font from two sides: GlyphStrokes against an independent table of facts per
 * glyph, and CProjection::AddCharacter for placing, scaling and turning those strokes. The table
 * tests cover every byte value, so a glyph added to or removed from the font has to be entered
 * here too, in kGlyphs, in the character list and in the totals. Coordinates are compared exactly
 * on the grid, and within a tolerance once placed.
 */
#include "projector/projection/StrokeFont.h"
#include "projector/projection/CProjection.h"
#include "projector/projection/tests/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace Quorix::Device::Projector {
namespace {

using Geometry::CMatrix3Dx3D;
using Geometry::CRotation3D;
using Geometry::CVector3D;
using Testing::ExpectNear;
using Testing::LinesOf;

constexpr unsigned kRed = 0x0FFF0000;

// first is where the first stroke begins and last is where the final one ends. Together with the
// two counts they catch most slips in a glyph row, but not a wrong point in the middle;
// GlyphsPointByPoint covers that for a few glyphs.
struct GlyphFacts {
    char c;
    int strokes;
    int chains; // a new chain where a stroke does not start at the previous stroke's end
    GlyphPoint first;
    GlyphPoint last;
};

// Written from the font's table, one row per glyph.
constexpr GlyphFacts kGlyphs[] = {
    {'+', 2, 2, {-2, 0}, {0, 2}},   {'-', 1, 1, {-2, 0}, {2, 0}},    {'/', 1, 1, {-2, -4}, {2, 4}},
    {'0', 4, 1, {-2, 4}, {-2, 4}},  {'1', 1, 1, {-2, 4}, {-2, -4}},  {'2', 5, 1, {-2, 4}, {2, -4}},
    {'3', 4, 2, {-2, 4}, {2, 0}},   {'4', 3, 2, {2, 0}, {2, -4}},    {'5', 5, 1, {2, 4}, {-2, -4}},
    {'6', 4, 1, {-2, 4}, {-2, 0}},  {'7', 2, 1, {-2, 4}, {2, -4}},   {'8', 6, 1, {2, 0}, {-2, 0}},
    {'9', 4, 1, {2, 0}, {2, -4}},   {'=', 2, 2, {-2, 1}, {2, -1}},   {'A', 5, 2, {2, 0}, {-2, 0}},
    {'B', 8, 1, {-2, 0}, {2, 0}},   {'C', 3, 1, {2, 4}, {2, -4}},    {'D', 6, 1, {-2, -4}, {-2, -4}},
    {'E', 4, 2, {2, 4}, {-2, 0}},   {'F', 3, 2, {2, 4}, {-2, 0}},    {'G', 5, 1, {2, 4}, {-2, 0}},
    {'H', 4, 3, {2, 0}, {-2, 0}},   {'J', 3, 1, {0, 4}, {-2, -3.2}}, {'K', 3, 2, {-2, 4}, {0, 0}},
    {'L', 2, 1, {-2, 4}, {2, -4}},  {'M', 4, 1, {-2, -4}, {2, -4}},  {'N', 3, 1, {-2, -4}, {2, 4}},
    {'P', 4, 1, {-2, -4}, {-2, 0}}, {'Q', 5, 1, {2, -4}, {1, -3}},   {'R', 5, 1, {-2, -4}, {2, -4}},
    {'T', 2, 2, {-2, 4}, {0, 4}},   {'U', 3, 1, {-2, 4}, {2, 4}},    {'V', 2, 1, {-2, 4}, {2, 4}},
    {'W', 4, 1, {-2, 4}, {2, 4}},   {'X', 2, 2, {-2, 4}, {2, 4}},    {'Y', 3, 2, {0, -4}, {0, 0}},
    {'Z', 3, 1, {-2, 4}, {2, -4}},  {'\\', 1, 1, {-2, 4}, {2, -4}},
};

// Exact comparison works because both sides come from the same short decimal values, with no
// arithmetic in between.
bool Same(const GlyphPoint& a, const GlyphPoint& b) {
    return a.x == b.x && a.y == b.y;
}

// For '4' the third stroke starts at (2, 4) while the second ended at (-2, 4), so it counts 2. An
// empty glyph gives 0. A chain that began exactly where the one before ended would be merged with
// it in this count.
int ChainsOf(std::span<const Stroke> strokes) {
    int chains = 0;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        chains += (i == 0 || !Same(strokes[i].from, strokes[i - 1].to)) ? 1 : 0;
    }
    return chains;
}

TEST(ProjectionFont, GlyphsMatchTheTable) {
    int total = 0;
    for (const GlyphFacts& g : kGlyphs) {
        const auto strokes = GlyphStrokes(g.c);
        // This has to be an ASSERT: front() and back() below are undefined on an empty span.
        ASSERT_EQ(static_cast<int>(strokes.size()), g.strokes) << g.c;
        EXPECT_EQ(ChainsOf(strokes), g.chains) << g.c;
        EXPECT_TRUE(Same(strokes.front().from, g.first)) << g.c;
        EXPECT_TRUE(Same(strokes.back().to, g.last)) << g.c;
        total += g.strokes;
    }
    // The sum is taken from the expected column, so it guards kGlyphs itself against a row being
    // dropped.
    EXPECT_EQ(total, 131);
}

// The data pointers are compared, not the points: both characters must lead to the same stored
// row. Two characters without a glyph would also compare equal, both spans being empty;
// OnlyTheTableHasGlyphs rules that out for the letters.
TEST(ProjectionFont, LowerCaseAndAliasesDrawTheSameGlyph) {
    const std::pair<char, char> same[] = {{'O', '0'}, {'o', '0'}, {'I', '1'}, {'i', '1'},
                                          {'S', '5'}, {'s', '5'}, {'a', 'A'}, {'z', 'Z'}};
    for (const auto& [c, original] : same) {
        EXPECT_EQ(GlyphStrokes(c).data(), GlyphStrokes(original).data()) << c;
    }
    for (char c = 'A'; c <= 'Z'; ++c) {
        EXPECT_EQ(GlyphStrokes(c).data(), GlyphStrokes(static_cast<char>(c - 'A' + 'a')).data()) << c;
    }
}

TEST(ProjectionFont, OnlyTheTableHasGlyphs) {
    const std::string_view withGlyph = "+-/0123456789=ABCDEFGHIJKLMNOPQRSTUVWXYZ\\abcdefghijklmnopqrstuvwxyz";
    int glyphLess = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        // A view made from a literal leaves out the terminating zero, so byte 0 is rightly not
        // found.
        const bool expected = withGlyph.find(c) != std::string_view::npos;
        EXPECT_EQ(!GlyphStrokes(c).empty(), expected) << byte;
        glyphLess += (byte >= 0x2B && byte <= 0x7A && !expected) ? 1 : 0;
    }
    // The range holds 80 codes and 67 of them draw: 26 letters in two cases, 10 digits and the
    // five signs + - / = and backslash.
    EXPECT_EQ(glyphLess, 13); // , . : ; < > ? @ [ ] ^ _ `
}

// Whole numbers are required everywhere except for the hook of 'J', whose end lies at y = -3.2.
// Lower-case 'j' needs the same exception because it draws the same strokes.
TEST(ProjectionFont, CoordinatesLieInTheBoxOnTheGrid) {
    for (int byte = 0; byte < 256; ++byte) {
        for (const Stroke& s : GlyphStrokes(static_cast<char>(byte))) {
            for (const GlyphPoint& p : {s.from, s.to}) {
                EXPECT_TRUE(p.x >= -2 && p.x <= 2 && p.y >= -4 && p.y <= 4) << byte;
                EXPECT_EQ(p.x, std::round(p.x)) << byte;
                const bool offGrid = byte == 'J' || byte == 'j';
                EXPECT_TRUE(p.y == std::round(p.y) || (offGrid && p.y == -3.2)) << byte;
            }
        }
    }
}

TEST(ProjectionFont, GlyphsPointByPoint) {
    struct Case {
        char c;
        std::vector<GlyphPoint> chain; // the glyph's strokes end to end, chains joined by a repeat
    };
    const Case cases[] = {
        {'B', {{-2, 0}, {-2, 4}, {1, 4}, {2, 3}, {2, -3}, {1, -4}, {-2, -4}, {-2, 0}, {2, 0}}},
        {'J', {{0, 4}, {0, -4}, {-2, -4}, {-2, -3.2}}},
        {'Q', {{2, -4}, {-2, -4}, {-2, 4}, {2, 4}, {2, -4}, {1, -3}}},
    };
    for (const Case& c : cases) {
        const auto strokes = GlyphStrokes(c.c);
        // n joined strokes pass through n + 1 points, which holds only for glyphs drawn in one
        // chain.
        ASSERT_EQ(strokes.size() + 1, c.chain.size()) << c.c;
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            EXPECT_TRUE(Same(strokes[i].from, c.chain[i])) << c.c << ' ' << i;
            EXPECT_TRUE(Same(strokes[i].to, c.chain[i + 1])) << c.c << ' ' << i;
        }
    }
    // 'K' is compared stroke by stroke because its second chain starts at (2, -4) and not at (2,
    // 4), where the first ended.
    const auto k = GlyphStrokes('K');
    const Stroke expectedK[] = {{{-2, 4}, {-2, -4}}, {{-2, -4}, {2, 4}}, {{2, -4}, {0, 0}}};
    ASSERT_EQ(k.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Same(k[i].from, expectedK[i].from) && Same(k[i].to, expectedK[i].to)) << i;
    }
}

// At height 2 one grid unit is 2 / 8 = 0.25, so x from -2 to 2 becomes 10 - 0.5 to 10 + 0.5. The
// given position is the centre of the box, not its corner.
TEST(ProjectionFont, AddCharacterPlacesStrokes) {
    CProjection projection;
    EXPECT_TRUE(projection.AddCharacter('+', 10, 20, 30, 2, kRed, nullptr));
    const auto lines = LinesOf(projection);
    ASSERT_EQ(lines.size(), 2u);
    ExpectNear(lines[0].start, CVector3D(9.5, 20, 30));
    ExpectNear(lines[0].end, CVector3D(10.5, 20, 30));
    ExpectNear(lines[1].start, CVector3D(10, 19.5, 30));
    ExpectNear(lines[1].end, CVector3D(10, 20.5, 30));
    EXPECT_EQ(projection.First()->Colour(), kRed);
}

TEST(ProjectionFont, AddCharacterTurnsWithTheRotation) {
    // The three vectors are the rows of the matrix, so (x, y) turns into (-y, x). The top of the
    // 'J', (0, 4) / 8 = (0, 0.5), lands at (-0.5, 0); taken as columns they would put it at (0.5,
    // 0). The hook's end (-0.25, -0.4) becomes (0.4, -0.25).
    const CRotation3D quarterTurn(CMatrix3Dx3D(CVector3D(0, -1, 0), CVector3D(1, 0, 0), CVector3D(0, 0, 1)));
    CProjection projection;
    EXPECT_TRUE(projection.AddCharacter('J', 0, 0, 0, 1, kRed, &quarterTurn));
    const auto lines = LinesOf(projection);
    ASSERT_EQ(lines.size(), 3u);
    ExpectNear(lines[0].start, CVector3D(-0.5, 0, 0));
    ExpectNear(lines[0].end, CVector3D(0.5, 0, 0));
    ExpectNear(lines[2].end, CVector3D(0.4, -0.25, 0));
}

// A character without a glyph and a height of 0 both give TRUE with nothing added, so the result
// cannot tell whether something was drawn; only the count can. At height 0 all points of the 'B'
// fall together and no line remains. The lower-case rows draw as many lines as 'A' and '0'.
TEST(ProjectionFont, AddCharacterAlwaysSucceeds) {
    struct Case {
        char c;
        double height;
        unsigned lines;
    };
    const Case cases[] = {{' ', 1, 0}, {'.', 1, 0}, {'@', 1, 0}, {'\xE9', 1, 0}, {'B', 0, 0},
                          {'B', 1, 8}, {'1', 1, 1}, {'-', 1, 1}, {'a', 1, 5},    {'o', 1, 4}};
    for (const Case& c : cases) {
        CProjection projection;
        EXPECT_TRUE(projection.AddCharacter(c.c, 0, 0, 0, c.height, kRed, nullptr)) << c.c;
        EXPECT_EQ(projection.GetCount(), c.lines) << c.c;
    }
}

} // namespace
} // namespace Quorix::Device::Projector
