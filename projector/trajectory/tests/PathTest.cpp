/*
 * Builds paths from lines and ellipses and compares the points with words worked out by hand. Most
 * tests use the linear transform, where one millimetre is one word, so expected points can be read
 * straight off the coordinates. The second argument of NewTrajectory decides what happens outside
 * the area: 1 clips or skips, 0 makes the call fail. Between separate lit runs a path holds a dark
 * move of two points, one at the old end and one at the new start.
 */
#include "platform/win32/LastError.h"
#include "projector/projection/CProjection.h"
#include "projector/projection/CProjectionEllipse.h"
#include "projector/projection/CProjectionLine.h"
#include "projector/trajectory/testing/LinearTransform.h"
#include "projector/trajectory/tests/TrajectoryTestSupport.h"

#include <cmath>
#include <limits>

namespace Quorix::Device::Projector {
namespace {

using Geometry::CRotation3D;
using Geometry::CVector3D;
using Testing::LinearTransform;

constexpr double kPi = 3.141592653589793;

std::vector<Point> Lit(std::initializer_list<std::pair<int, int>> words, int flags = kGreenFlags) {
    std::vector<Point> points;
    for (const auto& [phi, theta] : words) {
        points.push_back({phi, theta, flags});
    }
    return points;
}

// n segments give n + 1 points, and doubling both ends adds two: 7 points for n = 4 and 4 for n =
// 1. The newer encoding divides by the theta difference alone, while the older one also splits a
// line that runs along phi.
TEST(PathTest, LinesAreSubdividedAlongThetaWithBothEndsDoubled) {
    struct Case {
        bool older;
        CVector3D end;
        std::vector<Point> points;
    };
    const Case cases[] = {
        // n = 1000 / 256 + 1 = 4
        {false, {0, 1000, 0}, Lit({{0, 0}, {0, 0}, {0, 250}, {0, 500}, {0, 750}, {0, 1000}, {0, 1000}})},
        // equal theta: n = 1
        {false, {1000, 0, 0}, Lit({{0, 0}, {0, 0}, {1000, 0}, {1000, 0}})},
        // older: n = 1 + 1000 / 256 = 4
        {true, {1000, 0, 0}, Lit({{0, 0}, {0, 0}, {250, 0}, {500, 0}, {750, 0}, {1000, 0}, {1000, 0}})},
    };
    const LinearTransform transform;
    for (const Case& c : cases) {
        const TrajectoryPtr trajectory = NewTrajectory(c.older, 0);
        const CProjectionLine line(CVector3D(0, 0, 0), c.end, kGreen);
        EXPECT_TRUE(trajectory->AddLinePath(line, transform));
        EXPECT_EQ(Points(*trajectory), c.points);
    }
}

TEST(PathTest, LinesAfterTheFirstStartWithADarkMove) {
    const LinearTransform transform;
    CProjection projection;
    projection.AddLine(0, 0, 0, 1000, 0, 0, kGreen);
    projection.AddLine(1000, 100, 0, 0, 100, 0, kRed);
    const TrajectoryPtr trajectory = NewTrajectory();
    EXPECT_TRUE(trajectory->Build(&projection, transform, nullptr));
    std::vector<Point> expected = Lit({{0, 0}, {0, 0}, {1000, 0}, {1000, 0}});
    // The beam goes dark where the first line ended and stays dark up to the start of the second,
    // so nothing is drawn between them.
    expected.push_back({1000, 0, 0});
    expected.push_back({1000, 100, 0});
    for (const Point& p : Lit({{1000, 100}, {1000, 100}, {0, 100}, {0, 100}}, 0x2F)) {
        expected.push_back(p);
    }
    EXPECT_EQ(Points(*trajectory), expected);
}

TEST(PathTest, LinesOutsideAreSkippedInClipModeOneAndFailTheBuildOtherwise) {
    LinearTransform transform;
    transform.SetArea(-500, 500, -500, 500);
    CProjection projection;
    projection.AddLine(-1000, 0, 0, 1000, 0, 0, kGreen); // clipped to -500 .. 500
    projection.AddLine(0, 600, 0, 100, 700, 0, kGreen);  // wholly outside
    const TrajectoryPtr clipping = NewTrajectory(false, 1);
    EXPECT_TRUE(clipping->Build(&projection, transform, nullptr));
    // The line that was skipped leaves nothing behind, not even a dark move.
    EXPECT_EQ(Points(*clipping), Lit({{-500, 0}, {-500, 0}, {500, 0}, {500, 0}}));

    const TrajectoryPtr strict = NewTrajectory(false, 0);
    // An earlier point is needed here: without it a count of 0 would not show that the failed
    // build cleared anything.
    AddWords(*strict, 1, 2, kGreen);
    EXPECT_FALSE(strict->Build(&projection, transform, nullptr));
    EXPECT_EQ(strict->GetCount(), 0); // a failed newer build clears earlier points
}

TEST(PathTest, BuildRefusesMissingOrForeignArguments) {
    const LinearTransform transform;
    const TrajectoryPtr trajectory = NewTrajectory();
    SetLastError(0);
    EXPECT_FALSE(trajectory->Build(nullptr, transform, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CProjection projection;
    projection.AddLine(0, 0, 0, 1, 1, 0, kGreen);
    SetLastError(0);
    EXPECT_FALSE(trajectory->Build(&projection, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // A projection with nothing in it also fails the build, but it is not an argument error, so
    // the last error stays as it was.
    CProjection empty;
    SetLastError(0);
    EXPECT_FALSE(trajectory->Build(&empty, transform, nullptr));
    EXPECT_EQ(GetLastError(), 0u);
}

// A circle of radius 100 words seen from 2000 mm: N = trunc(2 pi 250 100 / 2000) = 78 segments.
TEST(PathTest, FullEllipseIsOneRunWithBothEndsDoubled) {
    const LinearTransform transform;
    // A sweep of 0 is drawn as the full circle, with the same points as 2 pi.
    for (const double sweep : {0.0, 2 * kPi}) {
        const CProjectionEllipse circle(CVector3D(0, 0, 0), 100, 100, 0, sweep, kRed, CRotation3D());
        const TrajectoryPtr trajectory = NewTrajectory();
        EXPECT_TRUE(trajectory->AddEllipsePath(circle, transform));
        const std::vector<Point> points = Points(*trajectory);
        // 78 segments give 79 points, and the two doubled ends make 81. The first step is 360 / 78
        // degrees, which lands on (99.68, 8.04) and is cut to (99, 8).
        ASSERT_EQ(points.size(), 81u);
        EXPECT_EQ(points[0], (Point{100, 0, 0x2F}));
        EXPECT_EQ(points[1], points[0]);
        EXPECT_EQ(points[80], points[79]);
        EXPECT_EQ(points[2], (Point{99, 8, 0x2F}));
        for (const Point& p : points) {
            // Cutting the fraction on both axes can pull a point inward by up to about 1.41 words.
            EXPECT_NEAR(std::hypot(p.phi, p.theta), 100, 1.5);
        }
    }
}

// The circle of radius 1000 is inside phi -500 to 500 only between 60 and 120 degrees and again
// between 240 and 300. Theta is left wide enough not to cut anything.
TEST(PathTest, EllipseCutByTheAreaGivesARunPerVisibleArc) {
    LinearTransform transform;
    transform.SetArea(-500, 500, -2000, 2000);
    const CProjectionEllipse circle(CVector3D(0, 0, 0), 1000, 1000, 0, 2 * kPi, kRed, CRotation3D());
    const TrajectoryPtr trajectory = NewTrajectory(false, 1);
    EXPECT_TRUE(trajectory->AddEllipsePath(circle, transform));
    const std::vector<Point> points = Points(*trajectory);
    // Runs of lit points separated by dark points.
    std::vector<std::vector<Point>> runs;
    std::vector<Point> dark;
    for (const Point& p : points) {
        if (p.flags == 0) {
            dark.push_back(p);
            continue;
        }
        // The first lit point after dark ones opens a new run, so one dark move splits the path in
        // two.
        if (runs.empty() || !dark.empty()) {
            runs.emplace_back();
            dark.clear();
        }
        runs.back().push_back(p);
    }
    ASSERT_EQ(runs.size(), 2u);
    for (const std::vector<Point>& run : runs) {
        // Guarantees that the indexes below exist: two doubled ends need four points.
        ASSERT_GE(run.size(), 4u);
        EXPECT_EQ(run[0], run[1]);
        EXPECT_EQ(run[run.size() - 1], run[run.size() - 2]);
        // The start is doubled but not tripled.
        EXPECT_NE(run[1], run[2]);
        // The ends must lie exactly on the edge, which relies on the transform putting clipped
        // points on its bounds; a value of 499.99 would be cut to 499.
        EXPECT_EQ(std::abs(run.front().phi), 500);
        EXPECT_EQ(std::abs(run.back().phi), 500);
    }
    EXPECT_GT(runs[0][2].theta, 0); // the upper arc first, from phi 500 to -500
    EXPECT_EQ(runs[0].front().phi, 500);
    // The move between the arcs: from the end of the upper arc to the start of the lower one.
    const std::size_t moveAt = runs[0].size();
    EXPECT_EQ(points[moveAt], (Point{runs[0].back().phi, runs[0].back().theta, 0}));
    EXPECT_EQ(points[moveAt + 1], (Point{runs[1].front().phi, runs[1].front().theta, 0}));

    const TrajectoryPtr strict = NewTrajectory(false, 0);
    EXPECT_FALSE(strict->AddEllipsePath(circle, transform));
}

// A zero translation leaves no distance to divide by, and NaN spreads into the result. A radius of
// 1e9 would need hundreds of millions of segments for a full circle, and a distance of 1e-300
// gives a number beyond any integer type.
TEST(PathTest, EllipsesWithoutACountableSegmentNumberAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        CVector3D translation;
        double radius;
    };
    for (const Case& c : {Case{{0, 0, 0}, 100}, Case{{nan, 0, 0}, 100}, Case{{0, 0, -2000}, 1e9},
                          Case{{0, 0, 1e-300}, 100}}) {
        // Clip mode 1 does not turn this refusal into a skip: both modes fail and add no points.
        for (const DWORD clipMode : {0u, 1u}) {
            LinearTransform transform;
            transform.SetPose(CRotation3D(), c.translation);
            const CProjectionEllipse ellipse(CVector3D(0, 0, 0), c.radius, 10, 0, 1, kRed, CRotation3D());
            const TrajectoryPtr trajectory = NewTrajectory(false, clipMode);
            EXPECT_FALSE(trajectory->AddEllipsePath(ellipse, transform)) << c.radius;
            EXPECT_EQ(trajectory->GetCount(), 0);
        }
    }
}

TEST(PathTest, AFullTrajectoryFailsTheNewerBuildAndClearsIt) {
    const LinearTransform transform;
    CProjection projection;
    projection.AddLine(0, 0, 0, 1000, 0, 0, kGreen);
    const TrajectoryPtr trajectory = NewTrajectory();
    // Only two places are left below 10000, while the line needs four points for its doubled ends
    // alone.
    for (int i = 0; i < 9998; ++i) {
        AddWords(*trajectory, 0, 0, kGreen);
    }
    EXPECT_FALSE(trajectory->Build(&projection, transform, nullptr));
    EXPECT_EQ(trajectory->GetCount(), 0);
}

} // namespace
} // namespace Quorix::Device::Projector
