// The entity kinds of the DXF reader, each against hand-computed model entities.
#include "geometry/dxf/tests/DxfTestFiles.h"
#include "geometry/model/testing/EntityView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Geometry::DXF {
namespace {

using namespace test;
using Model::test::EntityView;
using Model::test::expectEntities;
using Model::test::Vec;
using Model::test::viewAll;

// Stands for the half turn that extrusion (0, 0, -1) produces and converts the degrees of the arc
// and text groups, as expected angles are in radians.
constexpr double kPi = std::numbers::pi;
// A colour word is 0x0F in the top byte over 24 bits of RGB. White is expected for an entity that
// has no colour group and no layer entry to take one from.
constexpr unsigned kWhite = 0x0FFFFFFF;
const Vec kZ{0, 0, 1};

// The defaults describe a line that has no extrusion, belongs to no group and names no colour, so
// a case spells out only what differs. The layer is left alone here; onLayer sets it.
EntityView line(Vec start, Vec end, const char* group = "", Vec axis = kZ, double angle = 0,
                unsigned colour = kWhite) {
    EntityView v;
    v.type = 2, v.name = "Line", v.group = group, v.colour = colour;
    v.first = start, v.second = end, v.axis = axis, v.angle = angle;
    return v;
}

// Takes the view by value and returns the changed copy, so it can wrap a call of line inside an
// expected list.
EntityView onLayer(const char* layer, EntityView v) {
    v.layer = layer;
    return v;
}

// The radius is compared through the size field. POINT entities are expected through this builder
// too, with radius 5.
EntityView circle(Vec centre, double radius, Vec axis = kZ, double angle = 0) {
    EntityView v;
    v.type = 3, v.name = "Circle", v.colour = kWhite;
    v.first = centre, v.size = radius, v.axis = axis, v.angle = angle;
    return v;
}

// Both angles are radians, and the second is the sweep from start, not the end angle: groups 50 =
// 350 and 51 = 10 are expected as a sweep of 20 degrees.
EntityView arc(Vec centre, double radius, double start, double sweep) {
    EntityView v;
    v.type = 6, v.name = "Arc", v.colour = kWhite, v.axis = kZ;
    v.first = centre, v.size = radius, v.start = start, v.sweep = sweep;
    return v;
}

// The content is expected in name and the height in size. Axis has no default because text keeps
// the extrusion as written, while angle carries the rotation of group 50.
EntityView text(const char* content, Vec position, double height, Vec axis, double angle) {
    EntityView v;
    v.type = 5, v.name = content, v.colour = kWhite;
    v.first = position, v.size = height, v.axis = axis, v.angle = angle;
    return v;
}

struct Case {
    const char* name;
    std::string groups; // of the ENTITIES section
    std::vector<EntityView> expected;
};

// Each case is read into a new object by a new reader, and the expected group numbers start afresh
// with it. EXPECT_TRUE lets the remaining cases run after a failure; object can still be
// dereferenced then, since readDxf returns it for a refused file too.
void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool accepted = false;
        const auto object = readDxf(entitiesFile(c.groups), accepted);
        EXPECT_TRUE(accepted);
        expectEntities(viewAll(*object), c.expected);
    }
}

// Extrusion (0, 0, -1): the arbitrary axis algorithm gives Ax = (-1, 0, 0), Ay = (0, 1, 0), the
// half turn about y.
const std::string kDown = "|210|0|220|0|230|-1";
const Vec kY{0, 1, 0};

TEST(DxfEntities, LineCircleArcAndPoint) {
    // With kDown the circle centre (5, 0, 0) becomes 5 Ax = (-5, 0, 0), and along x the centre (1,
    // 2, 3) becomes Ax + 2 Ay + 3 n = (3, 1, 2). Arc sweeps are end minus start, plus 360 when
    // negative: 10 - 350 gives 20 degrees and 0 - 90 gives 270, while equal angles give 0 and not
    // a full circle.
    runCases({
        {"line", "0|LINE|10|1|20|2|30|3|11|4|21|5|31|6", {line({1, 2, 3}, {4, 5, 6})}},
        // Lines are world coordinates: only the orientation follows the extrusion.
        {"line with extrusion",
         "0|LINE|10|5|20|1|30|2|11|6|21|1|31|2" + kDown,
         {line({5, 1, 2}, {6, 1, 2}, "", kY, kPi)}},
        {"circle", "0|CIRCLE|10|5|20|6|30|7|40|2.5", {circle({5, 6, 7}, 2.5)}},
        {"circle with extrusion", "0|CIRCLE|10|5|20|0|30|0|40|1" + kDown, {circle({-5, 0, 0}, 1, kY, kPi)}},
        // Extrusion (1, 0, 0): Ax = (0, 0, 1) x n = (0, 1, 0), Ay = n x Ax = (0, 0, 1); R turns
        // (x, y, z) into (z, x, y), a turn of 2 pi / 3 about (1, 1, 1) / sqrt 3.
        {"circle with extrusion along x",
         "0|CIRCLE|10|1|20|2|30|3|40|1|210|2|220|0|230|0",
         {circle({3, 1, 2}, 1, {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}, 2 * kPi / 3)}},
        {"arc across 0 degrees",
         "0|ARC|10|1|20|2|30|0|40|3|50|350|51|10",
         {arc({1, 2, 0}, 3, 350 * kPi / 180, 20 * kPi / 180)}},
        {"arc with start = end", "0|ARC|40|1|50|90|51|90", {arc({0, 0, 0}, 1, kPi / 2, 0)}},
        {"arc of 3/4 turn", "0|ARC|40|1|50|90|51|0", {arc({0, 0, 0}, 1, kPi / 2, 3 * kPi / 2)}},
        {"point is a circle of radius 5", "0|POINT|10|1|20|2|30|3", {circle({1, 2, 3}, 5)}},
        {"point keeps its world position", "0|POINT|10|1|20|2|30|3" + kDown, {circle({1, 2, 3}, 5, kY, kPi)}},
    });
}

TEST(DxfEntities, Text) {
    // Bytes E9 and 80 are Windows-1252 and must arrive as UTF-8. Groups 72, 11 and 21 are present
    // to show that they do not move the text from its 10/20 position.
    runCases({
        {"text",
         "0|TEXT|10|1|20|2|30|0|40|2.5|50|90|1|Caf\xE9 \x80|72|1|11|9|21|9",
         {text("Caf\xC3\xA9 \xE2\x82\xAC", {1, 2, 0}, 2.5, kZ, kPi / 2)}},
        {"text without group 1", "0|TEXT|10|1", {text("", {1, 0, 0}, 0, kZ, 0)}},
        // The insertion point is converted; the extrusion itself, unnormalised, is the axis.
        {"text with extrusion",
         "0|TEXT|10|5|20|0|30|0|1|T|210|0|220|0|230|-2",
         {text("T", {-5, 0, 0}, 0, {0, 0, -2}, 0)}},
    });
}

TEST(DxfEntities, FacesAreLinesNumberedFromZero) {
    // The corners are (0, 0, 0), (1, 0, 0), (1, 1, 0) and (1, 1, 0) again. The repeated fourth
    // corner must not add a line of zero length, so three lines are expected.
    const std::string triangle = "0|3DFACE|10|0|20|0|30|0|11|1|21|0|31|0|12|1|22|1|32|0|13|1|23|1|33|0";
    // A face gives its edges in corner order, closing back to the first, and its lines share one
    // group name. Coordinates that are left out count as 0, which is why 11 = 1 alone means (1, 0,
    // 0).
    runCases({
        {"triangle (fourth corner = third) and quadrilateral",
         triangle + "|0|3DFACE|10|0|20|0|30|0|11|1|21|0|31|0|12|1|22|1|32|0|13|0|23|1|33|0",
         {line({0, 0, 0}, {1, 0, 0}, "3DFACE_00000"), line({1, 0, 0}, {1, 1, 0}, "3DFACE_00000"),
          line({1, 1, 0}, {0, 0, 0}, "3DFACE_00000"), line({0, 0, 0}, {1, 0, 0}, "3DFACE_00001"),
          line({1, 0, 0}, {1, 1, 0}, "3DFACE_00001"), line({1, 1, 0}, {0, 1, 0}, "3DFACE_00001"),
          line({0, 1, 0}, {0, 0, 0}, "3DFACE_00001")}},
        // Only group 13 marks a fourth corner.
        {"fourth corner without 13",
         "0|3DFACE|11|1|12|1|22|1|23|5",
         {line({0, 0, 0}, {1, 0, 0}, "3DFACE_00000"), line({1, 0, 0}, {1, 1, 0}, "3DFACE_00000"),
          line({1, 1, 0}, {0, 0, 0}, "3DFACE_00000")}},
    });
}

TEST(DxfEntities, LightPolylines) {
    // Vertices are repeated 10/20 pairs inside the one entity, so the order of the groups matters:
    // the corners run (0, 0), (1, 0), (1, 1), (0, 1).
    const std::string square = "|10|0|20|0|10|1|20|0|10|1|20|1|10|0|20|1";
    // Numbering starts at 00001 here, unlike that of the faces. Bit 1 of group 70 adds the closing
    // line, so four vertices give four lines closed and three open; with two vertices the closing
    // line runs back over the first. The vertex count in group 90 may be missing, and a bulge in
    // group 42 still gives a straight line.
    runCases({
        {"closed",
         "0|LWPOLYLINE|90|4|70|1" + square,
         {line({0, 0, 0}, {1, 0, 0}, "LWPOLYLINE_00001"), line({1, 0, 0}, {1, 1, 0}, "LWPOLYLINE_00001"),
          line({1, 1, 0}, {0, 1, 0}, "LWPOLYLINE_00001"), line({0, 1, 0}, {0, 0, 0}, "LWPOLYLINE_00001")}},
        {"open, then another",
         "0|LWPOLYLINE|70|0" + square + "|0|LWPOLYLINE|10|0|20|0|42|0.5|10|2|20|0",
         {line({0, 0, 0}, {1, 0, 0}, "LWPOLYLINE_00001"), line({1, 0, 0}, {1, 1, 0}, "LWPOLYLINE_00001"),
          line({1, 1, 0}, {0, 1, 0}, "LWPOLYLINE_00001"), line({0, 0, 0}, {2, 0, 0}, "LWPOLYLINE_00002")}},
        // The extrusion after the vertices still converts them.
        {"extrusion",
         "0|LWPOLYLINE|70|1|10|1|20|0|10|2|20|0" + kDown,
         {line({-1, 0, 0}, {-2, 0, 0}, "LWPOLYLINE_00001", kY, kPi),
          line({-2, 0, 0}, {-1, 0, 0}, "LWPOLYLINE_00001", kY, kPi)}},
        {"x without y is no vertex", "0|LWPOLYLINE|10|1|20|0|10|5", {}},
    });
}

TEST(DxfEntities, Polylines) {
    // Here each vertex is an entity of its own, and the height of 1 shows that z is read from the
    // vertices.
    const std::string vertices = "|0|VERTEX|10|0|20|0|30|1|0|VERTEX|10|1|20|0|30|1|0|VERTEX|10|1|20|1|30|1";
    // Vertices are collected until SEQEND, and reading then goes on with the next entity, as the
    // LINE after it shows. A missing group 70 means open. The ATTRIB carries x = 7, which would
    // show up as an extra line if it were taken for a vertex.
    runCases({
        {"3D polyline (flags 8) is open",
         "0|POLYLINE|70|8|66|1" + vertices + "|0|SEQEND",
         {line({0, 0, 1}, {1, 0, 1}, "POLYLINE_00001"), line({1, 0, 1}, {1, 1, 1}, "POLYLINE_00001")}},
        // The second vertex's colour holds for the line to it, the next line and the closing line;
        // vertex layers and the polyline's own 10/20 are passed over.
        {"closed, vertex colour holds for later lines",
         "0|POLYLINE|8|L|70|1|10|9|20|9|0|VERTEX|10|0|20|0|30|1|0|VERTEX|62|1|8|other|10|1|20|0|30|1|0|"
         "VERTEX|10|1|"
         "20|1|30|1|0|SEQEND|8|L",
         {onLayer("L", line({0, 0, 1}, {1, 0, 1}, "POLYLINE_00001", kZ, 0, 0x0FFF0000)),
          onLayer("L", line({1, 0, 1}, {1, 1, 1}, "POLYLINE_00001", kZ, 0, 0x0FFF0000)),
          onLayer("L", line({1, 1, 1}, {0, 0, 1}, "POLYLINE_00001", kZ, 0, 0x0FFF0000))}},
        {"closed with one vertex: a line of zero length",
         "0|POLYLINE|70|1|0|VERTEX|10|2|20|3|0|SEQEND",
         {line({2, 3, 0}, {2, 3, 0}, "POLYLINE_00001")}},
        {"other entities before SEQEND are passed over",
         "0|POLYLINE|0|VERTEX|10|1|0|ATTRIB|10|7|0|VERTEX|10|2|0|SEQEND|0|LINE",
         {line({1, 0, 0}, {2, 0, 0}, "POLYLINE_00001"), line({0, 0, 0}, {0, 0, 0})}},
        {"extrusion converts the vertices",
         "0|POLYLINE|210|0|220|0|230|-1|0|VERTEX|10|1|0|VERTEX|10|2|0|SEQEND",
         {line({-1, 0, 0}, {-2, 0, 0}, "POLYLINE_00001", kY, kPi)}},
    });
}

TEST(DxfEntities, PolylineWithoutSeqendSwallowsTheSection) {
    // Starts as true so that the expected false can only come from readDxf.
    bool accepted = true;
    // The LINE, ENDSEC and EOF groups are all consumed in the search for SEQEND, so the input ends
    // inside the polyline. The count of 1 also shows that the LINE is not added and that a failed
    // read does not undo earlier additions.
    const auto object = readDxf(entitiesFile("0|POLYLINE|0|VERTEX|10|1|0|VERTEX|10|2|0|LINE"), accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(object->GetCount(), 1u); // the line between the two vertices stays
}

TEST(DxfEntities, OtherKindsArePassedOver) {
    // The groups of a skipped entity must not leak into the next one: INSERT has 10 = 1, yet the
    // line starts at x = 7. Its end is not given and stays at the origin.
    runCases({{"insert, mtext, ellipse",
               "0|INSERT|2|B|10|1|0|MTEXT|1|x|0|ELLIPSE|10|1|0|LINE|10|7|0|SOLID",
               {line({7, 0, 0}, {0, 0, 0})}}});
}

TEST(DxfEntities, Splines) {
    // Degree 3, 4 control points, 8 clamped knots: a cubic Bezier curve from (0, 0, 0) to (3, 0, 0).
    const std::string knots = "|72|8|40|0|40|0|40|0|40|0|40|1|40|1|40|1|40|1";
    const std::string points = "|73|4|10|0|20|0|30|0|10|1|20|2|30|0|10|2|20|2|30|0|10|3|20|0|30|0";
    // These cases compare only how many entities come out; the curve itself is examined once,
    // further down.
    struct SplineCase {
        const char* name;
        std::string groups;
        unsigned splines;
    };
    // The lists must have exactly the declared lengths, here 8 knots (4 points + degree 3 + 1) and
    // 4 points. A mismatch, or a declared number of fit points other than 0, drops the spline but
    // leaves the file accepted. With no counts, zero matches the empty lists, so an entity is
    // added.
    const SplineCase cases[] = {
        {"complete", "0|SPLINE|70|8|71|3" + knots + points + "|74|0|42|1e-10", 1},
        {"one knot missing", "0|SPLINE|71|3|72|8|40|0|40|0|40|0|40|0|40|1|40|1|40|1" + points, 0},
        {"fit points declared", "0|SPLINE|71|3" + knots + points + "|74|2|11|0|21|0|31|0", 0},
        {"no counts at all", "0|SPLINE|71|3", 1},
        // Counts from the file size nothing: a huge one simply never matches.
        {"huge count", "0|SPLINE|71|3|72|2000000000" + points, 0},
        {"negative count", "0|SPLINE|71|3|72|-1" + points, 0},
    };
    for (const SplineCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool accepted = false;
        const auto object = readDxf(entitiesFile(c.groups), accepted);
        EXPECT_TRUE(accepted);
        EXPECT_EQ(object->GetCount(), c.splines);
    }

    // Reads the complete spline with an extrusion, followed by a bare SPLINE, to look at what the
    // entities hold.
    bool accepted = false;
    const auto object =
        readDxf(entitiesFile("0|SPLINE|8|S|71|3" + knots + points + kDown + "|0|SPLINE"), accepted);
    ASSERT_TRUE(accepted);
    const auto entities = viewAll(*object);
    // Has to stop the test on a mismatch, because both entries are accessed by index below.
    ASSERT_EQ(entities.size(), 2u);
    const EntityView& s = entities[0];
    EXPECT_EQ(s.type, 7);
    EXPECT_EQ(s.group, "SPLINE_00001");
    EXPECT_EQ(s.name, "Spline");
    EXPECT_EQ(s.layer, "S");
    // Control points are world coordinates: the normal is kept as axis, the angle is 0.
    EXPECT_EQ(s.axis, (Vec{0, 0, -1}));
    EXPECT_EQ(s.angle, 0.0);
    // The nine samples lie at u = i / 8, which makes index 4 the middle of the curve. Clamped
    // knots put the first and last sample exactly on the end control points, so these are compared
    // without tolerance.
    ASSERT_EQ(s.samples.size(), 9u);
    EXPECT_EQ(s.samples[0], (Vec{0, 0, 0}));
    EXPECT_EQ(s.samples[8], (Vec{3, 0, 0}));
    // At u = 1/2 the Bezier curve is (P0 + 3 P1 + 3 P2 + P3) / 8 = (1.5, 1.5, 0).
    EXPECT_NEAR(s.samples[4][0], 1.5, 1e-12);
    EXPECT_NEAR(s.samples[4][1], 1.5, 1e-12);
    // Without counts: a spline entity without curve.
    EXPECT_EQ(entities[1].group, "SPLINE_00002");
    EXPECT_TRUE(entities[1].samples.empty());
}

TEST(DxfEntities, EndOfInputInsideAnEntityFails) {
    // The texts stop before any ENDSEC, each inside a different kind of entity. They go through
    // dxfLines because entitiesFile would add the proper ending.
    const char* texts[] = {"0|SECTION|2|ENTITIES|0|LINE|10|1", "0|SECTION|2|ENTITIES|0|LWPOLYLINE|10|1|20|1",
                           "0|SECTION|2|ENTITIES|0|SPLINE|71|3",
                           "0|SECTION|2|ENTITIES|0|POLYLINE|0|VERTEX|10|1"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        bool accepted = true;
        readDxf(dxfLines(text), accepted);
        EXPECT_FALSE(accepted);
    }
}

} // namespace
} // namespace Geometry::DXF
