// The IGES reader against files built in code.
#include "geometry/iges/CFormat.h"
#include "geometry/iges/IgesError.h"
#include "geometry/iges/ParameterDelimiter.h"
#include "geometry/iges/detail/CGeneral.h"
#include "geometry/iges/tests/IgesFileBuilder.h"
#include "geometry/model/CObject3D.h"
#include "geometry/model/testing/EntityView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace Geometry::IGS {
namespace {

using namespace test;
using Model::test::EntityView;
using Model::test::expectEntities;
using Model::test::Vec;
using Model::test::viewAll;

constexpr double kPi = std::numbers::pi;
constexpr unsigned kOther = 0x0FFFFFFF;

using Model::test::ReadResult;

ReadResult read(const std::string& text) {
    return Model::test::readWith<CFormat, IgesError>(text);
}

EntityView line(Vec start, Vec end, unsigned colour = kOther, Vec axis = {0, 0, 1}, double angle = 0,
                const char* layer = "Layer 0000", const char* group = "", const char* name = "Line") {
    EntityView v;
    v.type = 2, v.layer = layer, v.group = group, v.name = name, v.colour = colour;
    v.first = start, v.second = end, v.axis = axis, v.angle = angle;
    return v;
}

EntityView arc(Vec centre, double radius, double start, double sweep) {
    EntityView v;
    v.type = 6, v.layer = "Layer 0000", v.name = "CircularArc", v.colour = kOther, v.axis = {0, 0, 1};
    v.first = centre, v.size = radius, v.start = start, v.sweep = sweep;
    return v;
}

const Entry kLine{110, "1.,2.,3.,4.,5.,6.;"};

TEST(IgesReader, LinesArcsAndSplinePolygons) {
    Entry labelled = kLine;
    labelled.label = "Caf\xE9";
    labelled.level = 12;
    // K = 3, M = 1, four properties, six knots, four weights, control points (0, 0, 0), (1, 1, 0),
    // (2, 1, 0), (3, 0, 0), V0, V1 and the normal (0, 0, 1).
    Entry spline{
        126, "3,1,0,0,1,0,0.,0.,1.,2.,3.,3.,1.,1.,1.,1.,0.,0.,0.,1.,1.,0.,2.,1.,0.,3.,0.,0.,0.,3.,0.,0.,1.;"};
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::vector<EntityView> expected;
    };
    const Case cases[] = {
        {"line", {kLine}, {line({1, 2, 3}, {4, 5, 6})}},
        {"label and level",
         {labelled},
         {line({1, 2, 3}, {4, 5, 6}, kOther, {0, 0, 1}, 0, "Layer 0012", "", "Caf\xC3\xA9")}},
        {"double-precision exponents",
         {{110, "1.5D1,0.,0.,2.5d-1,0.,1.0E1;"}},
         {line({15, 0, 0}, {0.25, 0, 10})}},
        {"arc", {{100, "2.,5.,5.,10.,5.,5.,10.;"}}, {arc({5, 5, 2}, 5, 0, kPi / 2)}},
        {"arc the long way", {{100, "2.,5.,5.,5.,10.,10.,5.;"}}, {arc({5, 5, 2}, 5, kPi / 2, 3 * kPi / 2)}},
        {"arc with coincident ends", {{100, "0.,0.,0.,1.,0.,1.,0.;"}}, {arc({0, 0, 0}, 1, 0, 0)}},
        // Its directory entry starts at line 5: the group is B-Spline 0005; the normal (0, 0, 1) is
        // the axis.
        {"spline as its control polygon",
         {kLine, kLine, spline},
         {line({1, 2, 3}, {4, 5, 6}), line({1, 2, 3}, {4, 5, 6}),
          line({0, 0, 0}, {1, 1, 0}, kOther, {0, 0, 1}, 0, "Layer 0000", "B-Spline 0005"),
          line({1, 1, 0}, {2, 1, 0}, kOther, {0, 0, 1}, 0, "Layer 0000", "B-Spline 0005"),
          line({2, 1, 0}, {3, 0, 0}, kOther, {0, 0, 1}, 0, "Layer 0000", "B-Spline 0005")}},
        // K far beyond the parameters there: the polygon ends at the last control point present.
        {"spline count beyond its data",
         {{126, "1000000,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.;"}},
         {}},
        {"point (116) and others are ignored",
         {{116, "1.,2.,3.;"}, {402, "1,2;"}, kLine},
         {line({1, 2, 3}, {4, 5, 6})}},
        {"entity use other than geometry", {{110, "1.,2.,3.,4.,5.,6.;", 0, 0, 0, "00010100"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = read(igesFile(kDefaultGlobal, c.entries));
        EXPECT_TRUE(r.accepted);
        expectEntities(r.entities, c.expected);
    }
}

TEST(IgesReader, Colours) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        unsigned colour;
    };
    const Entry colour314{314, "100.,0.,0.;", 0, 0, 0, "00000200"};
    const Case cases[] = {
        {"number 3 is green", {{110, kLine.parameters, 3}}, 0x0F00FF00},
        {"number 8 is white", {{110, kLine.parameters, 8}}, 0x0FFFFFFF},
        {"number 1 is black", {{110, kLine.parameters, 1}}, 0x0F000000},
        {"other number", {{110, kLine.parameters, 9}}, 0x0FFFFFFF},
        // The 314 entity's entry starts at line 7 (slot 3); 100 % red gives 250.
        {"colour entity", {kLine, kLine, kLine, colour314, {110, kLine.parameters, -7}}, 0x0FFA0000},
        {"colour entity with fractions",
         {{314, "50.,10.,100.5;", 0, 0, 0, "00000200"}, {110, kLine.parameters, -1}},
         0x0F7D19FB},
        {"pointer to a line", {kLine, {110, kLine.parameters, -1}}, 0x0FFFFFFF},
        {"pointer past the directory", {{110, kLine.parameters, -99}}, 0x0FFFFFFF},
        {"most negative pointer", {{110, kLine.parameters, -2147483647 - 1}}, 0x0FFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = read(igesFile(kDefaultGlobal, c.entries));
        EXPECT_TRUE(r.accepted);
        ASSERT_FALSE(r.entities.empty());
        EXPECT_EQ(r.entities.back().colour, c.colour);
    }
}

TEST(IgesReader, Transformations) {
    // A quarter turn about z and T = (10, 0, 0), used only as a matrix (entity use 01).
    const Entry quarterTurn{124, "0.,-1.,0.,10.,1.,0.,0.,0.,0.,0.,1.,0.;", 0, 0, 0, "00000100"};
    const Entry backTurn{124, "0.,1.,0.,0.,-1.,0.,0.,0.,0.,0.,1.,0.;", 0, 0, 0, "00000100"};
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::vector<EntityView> expected;
    };
    const Case cases[] = {
        {"line",
         {quarterTurn, {110, "1.,0.,0.,2.,0.,0.;", 0, 1}},
         {line({10, 1, 0}, {10, 2, 0}, kOther, {0, 0, 1}, kPi / 2)}},
        {"arc", {backTurn, {100, "0.,1.,0.,2.,0.,1.,1.;", 0, 1}}, {[] {
             EntityView v = arc({0, -1, 0}, 1, 0, kPi / 2);
             v.axis = {0, 0, -1}, v.angle = kPi / 2;
             return v;
         }()}},
        {"pointer to a line is no transformation",
         {kLine, {110, "1.,0.,0.,2.,0.,0.;", 0, 1}},
         {line({1, 2, 3}, {4, 5, 6}), line({1, 0, 0}, {2, 0, 0})}},
        {"pointer past the directory", {{110, "1.,0.,0.,2.,0.,0.;", 0, 77}}, {line({1, 0, 0}, {2, 0, 0})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = read(igesFile(kDefaultGlobal, c.entries));
        EXPECT_TRUE(r.accepted);
        expectEntities(r.entities, c.expected, 1e-12);
    }
}

TEST(IgesReader, ArcAngleTakesTheSignOfTheMatrix) {
    // A turn of -0.0004 about z. Its axis comes out as (0, 0, 1) (the matrix is within the axis
    // tolerance of a symmetric one) and acos gives +0.0004: the check against the matrix negates it.
    const double c = 0.99999992, s = std::sqrt(1 - c * c);
    char matrix[200];
    std::snprintf(matrix, sizeof matrix, "%.17g,%.17g,0.,0.,%.17g,%.17g,0.,0.,0.,0.,1.,0.;", c, s, -s, c);
    const ReadResult r = read(
        igesFile(kDefaultGlobal, {{124, matrix, 0, 0, 0, "00000100"}, {100, "0.,0.,0.,1.,0.,0.,1.;", 0, 1}}));
    ASSERT_EQ(r.entities.size(), 1u);
    EXPECT_EQ(r.entities[0].axis, (Vec{0, 0, 1}));
    EXPECT_NEAR(r.entities[0].angle, -std::acos(c), 1e-15);
}

TEST(IgesReader, RecordFaults) {
    const std::string good = igesFile(kDefaultGlobal, {kLine});
    struct Case {
        const char* name;
        std::string text;
    };
    std::string unknownLetter = good;
    unknownLetter[72] = 'X'; // the S record's section letter
    std::string brokenSequence = good;
    brokenSequence[81 + 79] = '2'; // first G record numbered 2
    std::string shortLine = good;
    shortLine.erase(81 + 10, 5);
    // The parameter record of the line names the first P record as 2 in its directory entry.
    std::string orphanParameter = good;
    const std::size_t dAt = good.find('D');
    orphanParameter[dAt - 72 + 15] = '2';
    const Case cases[] = {
        {"T counts one D record too many", igesFile(kDefaultGlobal, {kLine}, ',', 2)},
        {"unknown section letter", unknownLetter},
        {"sequence break", brokenSequence},
        {"line shorter than a record", shortLine},
        {"no T record", good.substr(0, good.size() - 81)},
        {"empty input", ""},
        {"parameter record without an entry", orphanParameter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = read(c.text);
        EXPECT_FALSE(r.accepted);
        EXPECT_TRUE(r.entities.empty());
    }
}

TEST(IgesReader, OddDirectoryCountIsRefused) {
    // One directory line too many, with a T record that counts it: the line has no partner.
    std::string text = igesFile(kDefaultGlobal, {kLine});
    const std::size_t secondLine = text.find("D0000002\n") - 72;
    text.insert(secondLine + 81, record(field(110), 'D', 3));
    text.replace(text.find("D0000002P"), 9, "D0000003P");
    const ReadResult r = read(text);
    EXPECT_FALSE(r.accepted);
}

TEST(IgesReader, ParameterRecordsBeyondTheLineCountAreIgnored) {
    // The directory declares one parameter line, the parameters take two: the second is ignored, so
    // Z2 is missing and keeps its default 0.
    std::string text = igesFile(
        kDefaultGlobal, {{110, "1.,2.,3.,4.,5.,                                                 6.;"}});
    const std::size_t count = text.find("D0000002\n") - 72 + 3 * 8;
    text.replace(count, 8, field(1));
    const ReadResult r = read(text);
    EXPECT_TRUE(r.accepted);
    expectEntities(r.entities, {line({1, 2, 3}, {4, 5, 0})});
}

TEST(IgesReader, ParameterRecordsOfAnEntryWithoutItsSecondLineAreIgnored) {
    // The second directory line names type 116, not 110: it is skipped, the entry has no parameter
    // lines, and its parameter record is ignored, so the line keeps every default.
    std::string text = igesFile(kDefaultGlobal, {kLine});
    const std::size_t second = text.find("D0000002\n") - 72;
    text.replace(second, 8, field(116));
    const ReadResult r = read(text);
    EXPECT_TRUE(r.accepted);
    expectEntities(r.entities, {line({0, 0, 0}, {0, 0, 0})});
}

TEST(IgesReader, TruncatedFilesFailCleanly) {
    const std::string text = igesFile(kDefaultGlobal, {kLine, {100, "2.,5.,5.,10.,5.,5.,10.;", -1}});
    // Only the last line feed may go: a final record without one is read.
    for (std::size_t size = 0; size + 1 < text.size(); size += 7) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(read(text.substr(0, size)).accepted);
    }
}

TEST(IgesGlobal, DelimiterIsModuleState) {
    // Parameter delimiter ';', record delimiter '/'.
    const std::string semicolon = "1H;;1H/;4HTest;;;;;;;;;;1.0/";
    EXPECT_EQ(read(igesFile(semicolon, {{110, "1;2;3;4;5;6/"}}, ';')).entities.size(), 1u);
    EXPECT_EQ(parameterDelimiter(), ';');
    // A later file without a global section still splits at ';' (and at ';' as record delimiter).
    const ReadResult later = read(igesFile("", {{110, "7;8;9;1;2;3;"}}, ';'));
    EXPECT_TRUE(later.accepted);
    expectEntities(later.entities, {line({7, 8, 9}, {1, 2, 3})});
    // The next global section sets it back.
    EXPECT_EQ(read(igesFile(kDefaultGlobal, {kLine})).entities.size(), 1u);
    EXPECT_EQ(parameterDelimiter(), ',');
}

TEST(IgesGlobal, ValuesAndDefaults) {
    const detail::CGeneral g = detail::CGeneral::parse(
        "1H,,1H;,7HSending,8Hpart.igs,6HNative,3H5.3,16,38,6,99,15,9HReceiving,0.5D1,2,2HMM,7;");
    EXPECT_EQ(g.recordDelimiter, ';');
    EXPECT_EQ(g.sendingProductId, "Sending");
    EXPECT_EQ(g.fileName, "part.igs");
    EXPECT_EQ(g.nativeSystemId, "Native");
    EXPECT_EQ(g.preprocessorVersion, "5.3");
    EXPECT_EQ(g.integerBits, 16);
    EXPECT_EQ(g.doubleMaxPower, 99);
    EXPECT_EQ(g.receivingProductId, "Receiving");
    EXPECT_EQ(g.modelScale, 5.0);
    EXPECT_EQ(g.unitsFlag, 2);
    EXPECT_EQ(g.unitsName, "MM");
    EXPECT_EQ(g.lineWeightGradations, 7);

    // A Hollerith count beyond the text ends the parse; the rest keep their defaults.
    const detail::CGeneral cut = detail::CGeneral::parse(",,4HTest,99Hshort,16;");
    EXPECT_EQ(cut.sendingProductId, "Test");
    EXPECT_EQ(cut.fileName, "");
    EXPECT_EQ(cut.integerBits, 32);
    EXPECT_EQ(cut.modelScale, 1.0);
    // Empty parameters keep their defaults, and parsing ends at the record delimiter.
    const detail::CGeneral empty = detail::CGeneral::parse(",,,,,,,,,,,,2.5;,,,9,");
    EXPECT_EQ(empty.modelScale, 2.5);
    EXPECT_EQ(empty.integerBits, 32);
    EXPECT_EQ(empty.lineWeightGradations, 1);
}

} // namespace
} // namespace Geometry::IGS
