/*
 * Checks how CProjection::AddObject3D turns the entities of a CObject3D into line and ellipse
 * primitives. The tests fill an object, convert it with optional layer and group filters, and read
 * the primitives back in list order. They pin down which entities draw nothing, where an
 * orientation angle counts, and that a refused entity makes the result FALSE without stopping the
 * walk. One test takes its entities from a DXF drawing instead.
 */
#include "geometry/cad/CadFormatSet.h"
#include "geometry/model/CEntity3D.h"
#include "geometry/model/CObject3D.h"
#include "geometry/model/entity3d/ISpline.h"
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "projector/projection/CProjection.h"
#include "projector/projection/CProjectionEllipse.h"
#include "projector/projection/tests/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

namespace Quorix::Device::Projector {
namespace {

using Geometry::CVector3D;
using Geometry::Model::CObject3D;
using Testing::ExpectNear;
using Testing::LinesOf;

constexpr unsigned kYellow = 0x0FFFFF00;
constexpr double kZAxis[3] = {0, 0, 1};
constexpr double kOrigin[3] = {0, 0, 0};

// The line has length 1 along y, so its x is enough to recognise it after conversion. A failed
// ASSERT leaves only this helper, not the calling test.
void AddLine(CObject3D& object, const WCHAR* layer, const WCHAR* group, double x) {
    const double start[3] = {x, 0, 0};
    const double end[3] = {x, 1, 0};
    ASSERT_NE(object.AddLine(layer, group, nullptr, start, end, kZAxis, 0, kYellow), nullptr);
}

TEST(ProjectionConversion, LineCircleAndPoint) {
    CObject3D object(u"o");
    AddLine(object, nullptr, nullptr, 0);
    ASSERT_NE(object.AddCircle(nullptr, nullptr, nullptr, kOrigin, kZAxis, 0, 5, kYellow), nullptr);
    ASSERT_NE(object.AddPoint(nullptr, nullptr, nullptr, kOrigin, kZAxis, 0, kYellow), nullptr);
    CProjection projection;
    EXPECT_TRUE(projection.AddObject3D(&object, nullptr, nullptr));
    // Three entities give two primitives: the point draws nothing, yet it does not make the result
    // FALSE.
    ASSERT_EQ(projection.GetCount(), 2u);
    EXPECT_EQ(projection.First()->Kind(), kLinePrimitive);
    const auto& circle = static_cast<const CProjectionEllipse&>(*projection.First()->Next());
    EXPECT_EQ(circle.Kind(), kEllipsePrimitive);
    EXPECT_EQ(circle.RadiusA(), 5);
    EXPECT_EQ(circle.RadiusB(), 5);
    // A full circle is stored with sweep 0, not with 2 pi.
    EXPECT_EQ(circle.SweepAngle(), 0);
    EXPECT_EQ(circle.Colour(), kYellow);
}

TEST(ProjectionConversion, Filters) {
    CObject3D object(u"o");
    AddLine(object, u"A", u"g1", 1);
    AddLine(object, u"A", u"g2", 2);
    AddLine(object, u"B", u"g1", 3);
    AddLine(object, u"a", u"g1", 4);
    struct Case {
        const WCHAR* layer;
        const WCHAR* group;
        std::vector<double> xs;
    };
    const Case cases[] = {
        {nullptr, nullptr, {1, 2, 3, 4}},
        {nullptr, u"g1", {1, 2, 3, 4}},
        {u"A", nullptr, {1, 2}},
        {u"A", u"g2", {2}},
        {u"C", nullptr, {}},
        {u"A", u"g3", {}},
        {u"A ", nullptr, {}},
    };
    for (const Case& c : cases) {
        CProjection projection;
        EXPECT_TRUE(projection.AddObject3D(&object, c.layer, c.group));
        std::vector<double> xs;
        for (const auto& line : LinesOf(projection)) {
            xs.push_back(line.start.x);
        }
        EXPECT_EQ(xs, c.xs);
    }
}

// Both entities carry a quarter turn about the x axis. The line's end stays at (0, 1, 0), where a
// turn would have moved it to (0, 0, 1), while the arc's local (0, 5, 0) becomes (0, 0, 5) before
// the centre is added.
TEST(ProjectionConversion, OrientationTurnsCirclesButNotLines) {
    CObject3D object(u"o");
    const double xAxis[3] = {1, 0, 0};
    const double start[3] = {0, 0, 0};
    const double end[3] = {0, 1, 0};
    const double centre[3] = {10, 0, 0};
    ASSERT_NE(object.AddLine(nullptr, nullptr, nullptr, start, end, xAxis, std::numbers::pi / 2, kYellow),
              nullptr);
    ASSERT_NE(object.AddArc(nullptr, nullptr, nullptr, centre, xAxis, std::numbers::pi / 2, 5, 0,
                            std::numbers::pi / 2, kYellow),
              nullptr);
    CProjection projection;
    EXPECT_TRUE(projection.AddObject3D(&object, nullptr, nullptr));
    ASSERT_EQ(projection.GetCount(), 2u);
    CVector3D lineEnd;
    projection.First()->GetEnd(lineEnd);
    ExpectNear(lineEnd, CVector3D(0, 1, 0));
    // The arc runs from (15, 0, 0) to (10, 0, 5) in the x-z plane through its centre; it begins at
    // the end nearer the line's end.
    CVector3D arcStart;
    CVector3D arcEnd;
    projection.First()->Next()->GetStart(arcStart);
    projection.First()->Next()->GetEnd(arcEnd);
    // Measured from the line's end (0, 1, 0), the squared distances are 126 to (10, 0, 5) and 226
    // to (15, 0, 0), so the arc is traced backwards.
    ExpectNear(arcStart, CVector3D(10, 0, 5));
    ExpectNear(arcEnd, CVector3D(15, 0, 0));
}

// "ABC" needs 5 + 8 + 3 = 16 strokes. The cubic spline has matching counts, 4 controls + degree 3
// + 1 = 8 knots, and gives 8 lines. With degree 0 the same arrays are still accepted by the
// object, but the conversion draws nothing and reports success.
TEST(ProjectionConversion, StringsRectanglesAndSplines) {
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    const double controls[] = {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0};
    struct Case {
        const char* name;
        unsigned degree; // spline rows only
        unsigned lines;
    };
    const Case cases[] = {{"string ABC", 0, 16}, {"rectangle", 0, 4}, {"spline", 3, 8}, {"spline", 0, 0}};
    for (const Case& c : cases) {
        CObject3D object(u"o");
        const std::string_view kind(c.name);
        if (kind == "spline") {
            ASSERT_NE(object.AddSpline(nullptr, nullptr, nullptr, 0, c.degree, knots, 8, controls, 4, kZAxis,
                                       0, kYellow),
                      nullptr);
        } else if (kind == "rectangle") {
            ASSERT_NE(object.AddRectangle(nullptr, nullptr, nullptr, kOrigin, kZAxis, 0, 4, 2, kYellow),
                      nullptr);
        } else {
            ASSERT_NE(object.AddString(nullptr, nullptr, u"ABC", kOrigin, kZAxis, 0, 10, kYellow), nullptr);
        }
        CProjection projection;
        EXPECT_TRUE(projection.AddObject3D(&object, nullptr, nullptr)) << c.name;
        EXPECT_EQ(projection.GetCount(), c.lines) << c.name << ' ' << c.degree;
    }
}

// The controls on the x axis at 10 and 20 land on the y axis at 10 and 20. A turn about the
// spline's own first point would have left that point at (10, 0, 0), so the first line's start
// tells the two apart.
TEST(ProjectionConversion, SplineSamplesTurnAboutTheOrigin) {
    const double knots[] = {0, 0, 1, 1};
    const double controls[] = {10, 0, 0, 20, 0, 0};
    CObject3D object(u"o");
    ASSERT_NE(object.AddSpline(nullptr, nullptr, nullptr, 0, 1, knots, 4, controls, 2, kZAxis,
                               std::numbers::pi / 2, kYellow),
              nullptr);
    CProjection projection;
    EXPECT_TRUE(projection.AddObject3D(&object, nullptr, nullptr));
    const auto lines = LinesOf(projection);
    ASSERT_EQ(lines.size(), 4u);
    ExpectNear(lines[0].start, CVector3D(0, 10, 0));
    ExpectNear(lines[3].end, CVector3D(0, 20, 0));
}

// A spline of five samples on the x axis whose middle sample cannot be evaluated.
class SplineWithAGap final : public Geometry::Model::CEntity3D,
                             public virtual Geometry::Model::Entity3D::ISpline {
public:
    // The base is told kSpline because this entity is built directly and not by the object's
    // AddSpline.
    SplineWithAGap() : CEntity3D(Geometry::Model::kSpline, Geometry::Model::EntityCommon{}) {}

    BOOL GetPoint(unsigned index, double point[3]) const override {
        // The point is left unwritten on failure, so a caller that ignored the result would use
        // stale coordinates.
        if (index == 2) {
            return FALSE;
        }
        point[0] = index;
        point[1] = 0;
        point[2] = 0;
        return TRUE;
    }
    unsigned GetPointCount() const override { return 5; }
};

// Samples 0 to 4 could give four lines; the two that touch sample 2 are missing, and no line
// bridges 1 to 3. What remains is 0-1 and 3-4, followed by the separate line at x = 7. The result
// is FALSE although three lines were added, so a caller cannot read FALSE as an empty projection.
TEST(ProjectionConversion, SplineSampleThatCannotBeEvaluatedDrawsNoLineToIt) {
    CObject3D object(u"o");
    ASSERT_NE(object.AddEntity(new SplineWithAGap), nullptr);
    AddLine(object, nullptr, nullptr, 7);
    CProjection projection;
    EXPECT_FALSE(projection.AddObject3D(&object, nullptr, nullptr));
    const auto lines = LinesOf(projection);
    ASSERT_EQ(lines.size(), 3u);
    ExpectNear(lines[0].start, CVector3D(0, 0, 0));
    ExpectNear(lines[0].end, CVector3D(1, 0, 0));
    ExpectNear(lines[1].start, CVector3D(3, 0, 0));
    ExpectNear(lines[1].end, CVector3D(4, 0, 0));
    ExpectNear(lines[2].start, CVector3D(7, 0, 0));
}

// The object accepts a line with equal ends and a circle of radius 0; it is the projection that
// refuses them. The valid line added last shows that entities after a refusal are still converted.
TEST(ProjectionConversion, RefusedPrimitivesFailTheResultAndTheWalkGoesOn) {
    CObject3D object(u"o");
    ASSERT_NE(object.AddLine(nullptr, nullptr, nullptr, kOrigin, kOrigin, kZAxis, 0, kYellow), nullptr);
    ASSERT_NE(object.AddCircle(nullptr, nullptr, nullptr, kOrigin, kZAxis, 0, 0, kYellow), nullptr);
    AddLine(object, nullptr, nullptr, 7);
    CProjection projection;
    EXPECT_FALSE(projection.AddObject3D(&object, nullptr, nullptr));
    ASSERT_EQ(projection.GetCount(), 1u);
    EXPECT_EQ(LinesOf(projection)[0].start.x, 7);
}

TEST(ProjectionConversion, NullObjectAndEmptyObject) {
    CProjection projection;
    // Clearing the thread's error first ensures that the 87 read below was set by the call and is
    // no leftover.
    SetLastError(0);
    EXPECT_FALSE(projection.AddObject3D(nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), 87u);
    CObject3D object(u"o");
    EXPECT_TRUE(projection.AddObject3D(&object, nullptr, nullptr));
}

// 200 letters are cut to 127, giving 127 * 8 = 1016 lines. The middle character of the second name
// costs only its own glyph: the 'B' on either side still draws, 2 * 8 = 16. In the third name the
// accented letter draws nothing and the 'B' gives 8.
TEST(ProjectionConversion, NamesAreCutTo127CharactersOf8Bits) {
    struct Case {
        std::u16string name;
        unsigned lines;
    };
    // 'B' draws 8 lines; a character without an 8-bit form becomes '?', which draws nothing.
    const Case cases[] = {{std::u16string(200, u'B'), 127 * 8}, {u"B\u4E2DB", 16}, {u"\u00E9B", 8}};
    for (const Case& c : cases) {
        CObject3D object(u"o");
        ASSERT_NE(object.AddString(nullptr, nullptr, c.name.c_str(), kOrigin, kZAxis, 0, 10, kYellow),
                  nullptr);
        CProjection projection;
        EXPECT_TRUE(projection.AddObject3D(&object, nullptr, nullptr));
        EXPECT_EQ(projection.GetCount(), c.lines) << c.name.size();
    }
}

TEST(ProjectionConversion, DxfFileThroughLoadFile) {
    // The path starts at the source root, so the test does not depend on the working directory.
    const std::string path = TVX_SOURCE_ROOT "/projector/projection/tests/drawing.dxf";
    CObject3D object(u"o", Geometry::Cad::DefaultCadFormats());
    object.LoadFile(tvx::Utf8ToUtf16(path).c_str());
    // LoadFile's result is not looked at; a drawing that failed to load stops the test here
    // through the count.
    ASSERT_EQ(object.GetCount(), 4u);
    CProjection all;
    EXPECT_TRUE(all.AddObject3D(&object, nullptr, nullptr));
    // The terms are the lines and ellipses each of the four entities gives, 16 together. Layer "0"
    // yields 15, so exactly one primitive comes from an entity on another layer. Editing the
    // drawing means updating both totals.
    EXPECT_EQ(all.GetCount(), 1u + 1u + 13u + 1u);
    CProjection layerZero;
    EXPECT_TRUE(layerZero.AddObject3D(&object, u"0", nullptr));
    EXPECT_EQ(layerZero.GetCount(), 15u);
}

} // namespace
} // namespace Quorix::Device::Projector
