/*
 * Exercises CProjection directly: its builder calls for lines, ellipses, rectangles and text, then
 * clearing, releasing and distributing over several targets. The ellipse tests depend on the order
 * of adding, because a new ellipse is traced from whichever end lies nearer the end of the last
 * primitive, or nearer the origin in an empty projection. Distribute copies primitives into its
 * targets and leaves the source as it was; each copy is added under the target's own state, so it
 * may be turned round again.
 */
#include "projector/calibration/testing/NullCalibration.h"
#include "projector/projection/CProjection.h"
#include "projector/projection/CProjectionEllipse.h"
#include "projector/projection/tests/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace Quorix::Device::Projector {
namespace {

using Geometry::CRotation3D;
using Geometry::CVector3D;
using Testing::ExpectNear;
using Testing::LinesOf;

constexpr double kPi = std::numbers::pi;
constexpr unsigned kGreen = 0x0F00FF00;

// A difference of 1e-8 on one axis already makes a line, while RectangleRefusals has a side of
// 1e-10 refused, so the tolerance lies between the two.
TEST(ProjectionBuilder, AddLineRefusesEqualEnds) {
    struct Case {
        double x2;
        BOOL result;
    };
    for (const Case& c : {Case{1.0, FALSE}, Case{1.0 + 1e-8, TRUE}}) {
        CProjection projection;
        EXPECT_EQ(projection.AddLine(1, 2, 3, c.x2, 2, 3, kGreen), c.result) << c.x2;
        EXPECT_EQ(projection.GetCount(), c.result ? 1u : 0u);
    }
}

// The half circle runs between (15, 0, 0) and (5, 0, 0). Started at angle 0 it would begin at the
// far end, so it is stored reversed: start 0 + pi, sweep -pi. Started at pi it already begins at
// (5, 0, 0) and is kept. Both cases end up with the same start point.
TEST(ProjectionBuilder, EllipseBeginsAtTheEndNearerThePreviousPrimitive) {
    struct Case {
        double start;
        double storedStart;
        double storedSweep;
    };
    for (const Case& c : {Case{0.0, kPi, -kPi}, Case{kPi, kPi, kPi}}) {
        CProjection projection;
        ASSERT_TRUE(projection.AddEllipse(10, 0, 0, 5, 5, c.start, kPi, kGreen, nullptr));
        const auto& ellipse = static_cast<const CProjectionEllipse&>(*projection.First());
        EXPECT_EQ(ellipse.StartAngle(), c.storedStart);
        EXPECT_EQ(ellipse.SweepAngle(), c.storedSweep);
        CVector3D start;
        ASSERT_TRUE(ellipse.GetStart(start));
        ExpectNear(start, CVector3D(5, 0, 0));
    }
}

// The line ends at (20, 0, 0), 5 away from the arc's start at (15, 0, 0) and 15 from its end, so
// the angles stay as given. In an empty projection the same call is reversed, as the test above
// shows.
TEST(ProjectionBuilder, EllipseReferenceIsTheLastPrimitivesEnd) {
    CProjection projection;
    ASSERT_TRUE(projection.AddLine(0, 0, 0, 20, 0, 0, kGreen));
    ASSERT_TRUE(projection.AddEllipse(10, 0, 0, 5, 5, 0.0, kPi, kGreen, nullptr));
    const auto& ellipse = static_cast<const CProjectionEllipse&>(*projection.First()->Next());
    EXPECT_EQ(ellipse.StartAngle(), 0.0);
    EXPECT_EQ(ellipse.SweepAngle(), kPi);
    EXPECT_EQ(ellipse.Colour(), kGreen);
    EXPECT_EQ(ellipse.JoinCosine(), 0.0);
}

// A full turn is allowed in either direction and anything beyond it is refused. A sweep of 0 is
// valid, and so is a negative radius; only a radius of exactly 0 fails among these rows. A refused
// ellipse must leave the count at 0.
TEST(ProjectionBuilder, EllipseLimits) {
    struct Case {
        double radiusA;
        double radiusB;
        double sweep;
        BOOL result;
    };
    const Case cases[] = {
        {5, 5, 2 * kPi + 0.001, FALSE},
        {5, 5, -2 * kPi - 0.001, FALSE},
        {5, 5, 2 * kPi, TRUE},
        {5, 5, 0.0, TRUE},
        {0, 5, 1.0, FALSE},
        {5, 0, 1.0, FALSE},
        {-5, 3, 1.0, TRUE},
    };
    for (const Case& c : cases) {
        CProjection projection;
        EXPECT_EQ(projection.AddEllipse(0, 0, 0, c.radiusA, c.radiusB, 0, c.sweep, kGreen, nullptr), c.result)
            << c.radiusA << ' ' << c.radiusB << ' ' << c.sweep;
        EXPECT_EQ(projection.GetCount(), c.result ? 1u : 0u);
    }
    CProjection projection;
    EXPECT_FALSE(projection.AddCircle(0, 0, 0, 0.0, 0, 1, kGreen, nullptr));
    EXPECT_EQ(projection.GetCount(), 0u);
}

// The rotation applies to the points relative to the centre, and the centre (1, 2, 3) is added
// unturned. The squared distances from the origin are 22 for (-3, 2, 3) and 30 for (1, 2, 5),
// which decides the tracing direction.
TEST(ProjectionBuilder, EllipsePointsFollowTheRotation) {
    CProjection projection;
    const CRotation3D quarterTurnAboutX(CVector3D(1, 0, 0), kPi / 2);
    ASSERT_TRUE(projection.AddEllipse(1, 2, 3, 4, 2, kPi / 2, kPi / 2, kGreen, &quarterTurnAboutX));
    const CProjectionPoint& ellipse = *projection.First();
    CVector3D start;
    CVector3D end;
    ASSERT_TRUE(ellipse.GetStart(start));
    ASSERT_TRUE(ellipse.GetEnd(end));
    // Local (0, 2, 0) turns to (0, 0, 2) and local (-4, 0, 0) stays; the end of the arc lies
    // nearer the origin, so tracing begins there.
    ExpectNear(start, CVector3D(-3, 2, 3));
    ExpectNear(end, CVector3D(1, 2, 5));
}

TEST(ProjectionBuilder, RectangleSidesInOrder) {
    CProjection projection;
    ASSERT_TRUE(projection.AddRectangle(0, 0, 0, 20, 10, kGreen, nullptr));
    // The rectangle is centred on the given point, and its sides run from the lower left corner
    // anticlockwise. The first corner is repeated so that corners[i + 1] also closes the fourth
    // side.
    const CVector3D corners[] = {{-10, -5, 0}, {10, -5, 0}, {10, 5, 0}, {-10, 5, 0}, {-10, -5, 0}};
    const auto lines = LinesOf(projection);
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        ExpectNear(lines[i].start, corners[i]);
        ExpectNear(lines[i].end, corners[i + 1]);
    }
}

// Zero width and negative height are refused before anything is added. The third row shows that a
// failure halfway is not rolled back: FALSE can leave sides behind in the projection.
TEST(ProjectionBuilder, RectangleRefusals) {
    struct Case {
        double width;
        double height;
        BOOL result;
        unsigned added;
    };
    // A height below the line tolerance keeps the bottom side and fails at the right one.
    const Case cases[] = {{0, 10, FALSE, 0}, {10, -1, FALSE, 0}, {10, 1e-10, FALSE, 1}, {20, 10, TRUE, 4}};
    for (const Case& c : cases) {
        CProjection projection;
        EXPECT_EQ(projection.AddRectangle(0, 0, 0, c.width, c.height, kGreen, nullptr), c.result) << c.width;
        EXPECT_EQ(projection.GetCount(), c.added) << c.width;
    }
}

// Each character advances by a share of the height: at height 10, '1' takes 3, 'J' takes 5.5, and
// 'A', 'B', the blank and '@' take 8. Characters without a glyph therefore still widen the text,
// as in "A B" with 3 * 8 = 24 but only 5 + 8 = 13 lines. Height 0 is accepted and gives width 0
// and no lines.
TEST(ProjectionBuilder, TextWidths) {
    struct Case {
        const char* text;
        double height;
        double width;
        unsigned lines;
    };
    const Case cases[] = {
        {"11", 10, 6, 2},  {"AB", 10, 16, 13}, {"A B", 10, 24, 13}, {"AB", 0, 0, 0},
        {"Jj", 10, 11, 6}, {"iI", 10, 6, 2},   {"@", 10, 8, 0},
    };
    for (const Case& c : cases) {
        CProjection projection;
        // No case expects -1, so a width that was never written shows up.
        double width = -1;
        EXPECT_TRUE(projection.AddText(c.text, 0, 0, 0, c.height, kGreen, nullptr, &width)) << c.text;
        EXPECT_NEAR(width, c.width, 1e-12) << c.text;
        EXPECT_EQ(projection.GetCount(), c.lines) << c.text;
    }
}

// One width variable serves all three calls: still holding -1 at the end proves that no refusal
// writes to it. Height 0 is not among them, since TextWidths has it succeed.
TEST(ProjectionBuilder, TextRefusals) {
    CProjection projection;
    double width = -1;
    EXPECT_FALSE(projection.AddText(nullptr, 0, 0, 0, 10, kGreen, nullptr, &width));
    EXPECT_FALSE(projection.AddText("", 0, 0, 0, 10, kGreen, nullptr, &width));
    EXPECT_FALSE(projection.AddText("A", 0, 0, 0, -1, kGreen, nullptr, &width));
    EXPECT_EQ(width, -1);
    EXPECT_EQ(projection.GetCount(), 0u);
}

// The offset 0.3 h is the full width of the '1', 3 at height 10, turned from x to y with the
// strokes. The dash then covers 3 - 2.5 to 3 + 2.5. The null width pointer shows that the output
// is optional.
TEST(ProjectionBuilder, TextAdvancesAlongTheRotatedDirection) {
    CProjection projection;
    const CRotation3D quarterTurnAboutZ(CVector3D(0, 0, 1), kPi / 2);
    ASSERT_TRUE(projection.AddText("1-", 0, 0, 0, 10, kGreen, &quarterTurnAboutZ, nullptr));
    const auto lines = LinesOf(projection);
    ASSERT_EQ(lines.size(), 2u);
    // '-' is centred 0.3 heights along +y: its stroke runs from (0, 0.3 h - h/4) to (0, 0.3 h + h/4).
    ExpectNear(lines[1].start, CVector3D(0, 0.5, 0));
    ExpectNear(lines[1].end, CVector3D(0, 5.5, 0));
}

// The line added after Clear must be the only one found by walking the list, so neither the count
// nor the links may keep anything of the old four sides.
TEST(ProjectionBuilder, ClearEmptiesAndAddingStartsANewList) {
    CProjection projection;
    ASSERT_TRUE(projection.AddRectangle(0, 0, 0, 2, 2, kGreen, nullptr));
    projection.Clear();
    EXPECT_EQ(projection.GetCount(), 0u);
    EXPECT_EQ(projection.First(), nullptr);
    ASSERT_TRUE(projection.AddLine(0, 0, 0, 1, 0, 0, kGreen));
    EXPECT_EQ(projection.GetCount(), 1u);
    EXPECT_EQ(LinesOf(projection).size(), 1u);
}

TEST(ProjectionBuilder, ReleaseDestroysTheProjection) {
    IProjection* projection = new CProjection;
    ASSERT_TRUE(projection->AddCircle(0, 0, 0, 1, 0, 0, kGreen, nullptr));
    // Release takes the place of delete here; the pointer must not be used afterwards.
    projection->Release();
}

// A calibration that knows only its projector position.
class PositionCalibration final : public Testing::NullCalibration {
public:
    explicit PositionCalibration(const CVector3D& position) : m_position(position) {}

    // Each call allocates a new copy and keeps no pointer to it, so only the caller can free it.
    CVector3D* GetProjectorPosition() const override { return new CVector3D(m_position); }

private:
    CVector3D m_position;
};

// Lines from (i, 0, 0) to (i, 1, 0), so that a copy tells by its x which primitive it was.
void AddNumberedLines(CProjection& projection, int count) {
    // Every line has length 1, so the equal-ends rule refuses none of them and the count matches
    // the request.
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(projection.AddLine(i, 0, 0, i, 1, 0, kGreen));
    }
}

// The values come in list order, so comparing them checks the sequence within a target as well as
// the membership.
std::vector<double> StartXs(const CProjection& projection) {
    std::vector<double> xs;
    for (const auto& line : LinesOf(projection)) {
        xs.push_back(line.start.x);
    }
    return xs;
}

TEST(ProjectionDistribute, ModeZeroInBlocks) {
    struct Case {
        int count;
        std::vector<std::vector<double>> targets;
    };
    const Case cases[] = {
        {7, {{0, 1, 6}, {2, 3}, {4, 5}}},
        {2, {{0}, {1}, {}}},
        {5, {{0, 3}, {1, 4}, {2}}},
    };
    for (const Case& c : cases) {
        CProjection source;
        AddNumberedLines(source, c.count);
        CProjection targets[3];
        IProjection* targetList[] = {&targets[0], &targets[1], &targets[2]};
        // All calibrations are null, which mode 0 accepts.
        ICalibration* calibrations[3] = {};
        ASSERT_TRUE(source.Distribute(targetList, calibrations, 3, 0));
        for (int t = 0; t < 3; ++t) {
            EXPECT_EQ(StartXs(targets[t]), c.targets[static_cast<std::size_t>(t)])
                << c.count << " target " << t;
        }
        EXPECT_EQ(source.GetCount(), static_cast<unsigned>(c.count));
    }
}

// The projectors stand at x = -1000 and 1000, both at height 2000. The line starting at -500 is
// 500 sideways from the left one and 1500 from the right one, so its ray from the right is more
// oblique and target 1 gets it. The line at 500 mirrors this and goes to target 0.
TEST(ProjectionDistribute, ModeOneTakesTheMostObliqueRay) {
    PositionCalibration left(CVector3D(-1000, 0, 2000));
    PositionCalibration right(CVector3D(1000, 0, 2000));
    ICalibration* calibrations[] = {&left, &right};
    CProjection source;
    ASSERT_TRUE(source.AddLine(-500, 0, 0, -400, 0, 0, kGreen));
    ASSERT_TRUE(source.AddLine(500, 0, 0, 400, 0, 0, kGreen));
    // Both rays equally oblique: the first target.
    ASSERT_TRUE(source.AddLine(0, 0, 0, 1, 0, 0, kGreen));
    CProjection targets[2];
    IProjection* targetList[] = {&targets[0], &targets[1]};
    ASSERT_TRUE(source.Distribute(targetList, calibrations, 2, 1));
    EXPECT_EQ(StartXs(targets[0]), (std::vector<double>{500, 0}));
    EXPECT_EQ(StartXs(targets[1]), (std::vector<double>{-500}));
}

// In the source the arc runs from (5, 0, 0) to (15, 0, 0). The target's line ends at (20, 0, 0),
// nearer the arc's end, so the copy starts at pi + pi = 2 pi and sweeps back by -pi.
TEST(ProjectionDistribute, CopiedEllipsesAreReorientedByTheTarget) {
    CProjection source;
    ASSERT_TRUE(source.AddEllipse(10, 0, 0, 5, 5, kPi, kPi, kGreen, nullptr));
    CProjection target;
    ASSERT_TRUE(target.AddLine(30, 0, 0, 20, 0, 0, kGreen));
    IProjection* targetList[] = {&target};
    ICalibration* calibrations[1] = {};
    ASSERT_TRUE(source.Distribute(targetList, calibrations, 1, 0));
    ASSERT_EQ(target.GetCount(), 2u);
    const auto& copy = static_cast<const CProjectionEllipse&>(*target.First()->Next());
    EXPECT_EQ(copy.StartAngle(), 2 * kPi);
    EXPECT_EQ(copy.SweepAngle(), -kPi);
}

// Arguments are checked before the first copy: the list holding the source in second place leaves
// even the valid first target empty. Modes other than 0 and 1 are refused, as is a target count of
// 0. A null calibration is an error in mode 1 but not in mode 0, which the final call confirms by
// copying all three lines.
TEST(ProjectionDistribute, RefusalsCopyNothing) {
    PositionCalibration calibration(CVector3D(0, 0, 2000));
    CProjection source;
    AddNumberedLines(source, 3);
    CProjection target;
    IProjection* targets[] = {&target};
    IProjection* nullTarget[] = {nullptr};
    IProjection* selfTarget[] = {&target, &source};
    ICalibration* calibrations[] = {&calibration, &calibration};
    ICalibration* nullCalibration[] = {nullptr};
    EXPECT_FALSE(source.Distribute(nullptr, calibrations, 1, 0));
    EXPECT_FALSE(source.Distribute(targets, nullptr, 1, 0));
    EXPECT_FALSE(source.Distribute(targets, calibrations, 0, 0));
    EXPECT_FALSE(source.Distribute(targets, calibrations, 1, 2));
    EXPECT_FALSE(source.Distribute(targets, calibrations, 1, -1));
    EXPECT_FALSE(source.Distribute(nullTarget, calibrations, 1, 0));
    EXPECT_FALSE(source.Distribute(selfTarget, calibrations, 2, 0));
    EXPECT_FALSE(source.Distribute(targets, nullCalibration, 1, 1));
    EXPECT_EQ(target.GetCount(), 0u);
    EXPECT_EQ(source.GetCount(), 3u);
    EXPECT_TRUE(source.Distribute(targets, nullCalibration, 1, 0));
    EXPECT_EQ(target.GetCount(), 3u);
}

} // namespace
} // namespace Quorix::Device::Projector
