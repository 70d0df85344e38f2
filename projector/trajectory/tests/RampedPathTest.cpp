/*
 * Checks the builder that crowds points near both ends of a segment, through its static functions
 * and through CTrajectory::Build. Build takes a projection's lines and ellipses through a
 * transform, joins touching lines, traces them as lit points with dark moves between, and ends
 * with a dark move back to the first point. That closing move lies beyond the open count, so the
 * next Build replaces it and continues from the open end. The trajectories are made with older set
 * to true; the default ones of the text-file tests give plain doubled end points instead. Failures
 * return FALSE and leave a code for GetLastError.
 */
#include "projector/trajectory/RampedPath.h"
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

using Testing::LinearTransform;

std::vector<int> Phis(const std::vector<Point>& points) {
    std::vector<int> phis;
    for (const Point& p : points) {
        phis.push_back(p.phi);
    }
    return phis;
}

// Starts the counter at 0, so that afterwards it is the number of points written, and uses the
// widest limit so that no target is refused. On the way it checks that a move consists of dark
// points, with flags 0.
std::vector<int> MovePhis(int from, int to) {
    // Move gets a bare pointer without a length, so the array has to hold all kCapacity records
    // the counter may reach.
    std::vector<CDevicePoint> points(RampedPath::kCapacity);
    WORD counter = 0;
    EXPECT_TRUE(RampedPath::Move(Device(from, 0), Device(to, 0), 32767, points.data(), counter));
    std::vector<int> phis;
    for (WORD i = 0; i < counter; ++i) {
        phis.push_back(points[i].GetPhi());
        EXPECT_EQ(points[i].GetFlags(), 0);
    }
    return phis;
}

// The offset from an end starts at a quarter of the distance and is halved with truncation: for
// 1000 that is 250, 125, 62, 31, 15, 7 and 3. The offsets are added to the start in rising order
// and taken from the target in falling order, so each end has 8 points with the end itself, 16 in
// all.
TEST(RampedPathTest, MovesRampUpAndDownByHalvings) {
    EXPECT_EQ(MovePhis(0, 1000),
              (std::vector<int>{0, 3, 7, 15, 31, 62, 125, 250, 750, 875, 938, 969, 985, 993, 997, 1000}));
    EXPECT_EQ(MovePhis(1000, 0),
              (std::vector<int>{1000, 997, 993, 985, 969, 938, 875, 750, 250, 125, 62, 31, 15, 7, 3, 0}));
    // A move to the place it starts from succeeds and adds no point.
    EXPECT_EQ(MovePhis(5, 5), std::vector<int>{});
    // 8192 apart: m = 1, no middle point; q = 2048 halves 10 times.
    const std::vector<int> one = MovePhis(-4096, 4096);
    // Ten offsets and the end itself make 11 points per side. The span is centred on 0, so a
    // middle point would show up as phi 0.
    EXPECT_EQ(one.size(), 22u);
    EXPECT_EQ(std::count(one.begin(), one.end(), 0), 0);
    // 16384 apart: one middle point.
    const std::vector<int> two = MovePhis(-8192, 8192);
    EXPECT_EQ(two.size(), 23u);
    EXPECT_EQ(two[11], 0);
}

// A target word of 1000 is beyond a limit of 999, which gives 592 and leaves the counter alone.
// Lack of room is a different error, 111.
TEST(RampedPathTest, MovesBeyondTheLimitOrCapacityFail) {
    std::vector<CDevicePoint> points(RampedPath::kCapacity);
    WORD counter = 0;
    SetLastError(0);
    EXPECT_FALSE(RampedPath::Move(Device(0, 0), Device(1000, 0), 999, points.data(), counter));
    EXPECT_EQ(GetLastError(), 592u);
    EXPECT_EQ(counter, 0);
    counter = 9985; // 16 points do not fit
    EXPECT_FALSE(RampedPath::Move(Device(0, 0), Device(1000, 0), 32767, points.data(), counter));
    EXPECT_EQ(GetLastError(), 111u);
    // 9984 + 16 is exactly 10000, so a move may fill the array up to its last record.
    counter = 9984;
    EXPECT_TRUE(RampedPath::Move(Device(0, 0), Device(1000, 0), 32767, points.data(), counter));
    EXPECT_EQ(counter, 10000);
}

// Limit turns degrees into angle words, 32768 for 45 degrees, and truncates: 42 * 32768 / 45 =
// 30583.46 becomes 30583. From 45 degrees up it stays at 32767, the largest signed 16-bit value.
TEST(RampedPathTest, LimitAndFlagsWord) {
    EXPECT_EQ(RampedPath::Limit(42.0f), 30583);
    EXPECT_EQ(RampedPath::Limit(40.0f), 29127);
    EXPECT_EQ(RampedPath::Limit(45.0f), 32767);
    EXPECT_EQ(RampedPath::Limit(90.0f), 32767);
    // An angle that is not finite gives -1, a limit that even the word 0 exceeds, so nothing can
    // be built with it.
    EXPECT_EQ(RampedPath::Limit(std::numeric_limits<float>::quiet_NaN()), -1);
    EXPECT_EQ(RampedPath::Limit(std::numeric_limits<float>::infinity()), -1);
    // The high byte is the flags byte of a record, with green as 0x10 and red as 0x20 above the
    // intensity. The low byte is the duration, 0xFF even for colour 0.
    EXPECT_EQ(RampedPath::LitFlags(0x0F00FF00), 0x1FFF);
    EXPECT_EQ(RampedPath::LitFlags(0x0FFFFF00), 0x3FFF);
    EXPECT_EQ(RampedPath::LitFlags(0xFFFF0000), 0x2FFF); // the intensity is four bits
    EXPECT_EQ(RampedPath::LitFlags(0), 0x00FF);
}

// A lit line of 1000 gets a single offset of 250 at each end, hence 4 open points. The closing
// move adds 16 dark ones for a count of 20, and repeats 1000 because a move begins with its own
// start.
TEST(RampedPathTest, OneLineIsTracedAndClosed) {
    const LinearTransform transform;
    CProjection projection;
    projection.AddLine(0, 0, 0, 1000, 0, 0, kGreen);
    const TrajectoryPtr trajectory = NewTrajectory(true, 0);
    EXPECT_TRUE(trajectory->Build(&projection, transform, nullptr));
    EXPECT_EQ(trajectory->GetOpenCount(), 4);
    EXPECT_EQ(trajectory->GetCount(), 20);
    const std::vector<Point> points = Points(*trajectory);
    EXPECT_EQ(Phis(points), (std::vector<int>{0,   250, 750, 1000, 1000, 997, 993, 985, 969, 938,
                                              875, 750, 250, 125,  62,   31,  15,  7,   3,   0}));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(points[i].flags, i < 4 ? 0x1F : 0) << i;
        EXPECT_EQ(points[i].duration, i < 4 ? 0xFF : 0) << i;
        EXPECT_EQ(points[i].theta, 0);
    }
    trajectory->Clear();
    EXPECT_EQ(trajectory->GetCount(), 0);
    EXPECT_EQ(trajectory->GetOpenCount(), 0);
}

// Build changes the projection it is given: the first two lines become one from 0 to 2000, so 3 of
// the 4 remain. The third line touches in the same colour but turns; the fourth touches and goes
// straight on from the third, so only its colour keeps it apart.
TEST(RampedPathTest, TouchingLinesOfOneColourAndDirectionAreJoined) {
    const LinearTransform transform;
    CProjection projection;
    projection.AddLine(0, 0, 0, 1000, 0, 0, kGreen);
    projection.AddLine(1000, 0, 0, 2000, 0, 0, kGreen);     // joined
    projection.AddLine(2000, 0, 0, 2000, 1000, 0, kGreen);  // touching, at a right angle
    projection.AddLine(2000, 1000, 0, 2000, 2000, 0, kRed); // another colour
    const TrajectoryPtr trajectory = NewTrajectory(true, 0);
    EXPECT_TRUE(trajectory->Build(&projection, transform, nullptr));
    EXPECT_EQ(projection.GetCount(), 3u);
    const CProjectionPoint* first = projection.First();
    Geometry::CVector3D end;
    first->GetEnd(end);
    EXPECT_EQ(end.x, 2000.0);
    // Two lines in one direction alone leave 1.0, as the tail case below shows. With the
    // right-angled green line after them the value ends at 0.0.
    EXPECT_DOUBLE_EQ(first->JoinCosine(), 0.0);  // the cosine of the last join it made
    EXPECT_EQ(first->Next()->JoinCosine(), 0.0); // 2000 -> 2000, 1000 joins nothing: untouched
    // After merging the tail, lines still append at the end.
    CProjection tail;
    tail.AddLine(0, 0, 0, 10, 0, 0, kGreen);
    tail.AddLine(10, 0, 0, 20, 0, 0, kGreen);
    // Here the line merged away is the last of the list, so the list's end has to move back to the
    // line that stays; otherwise the red line added next could not be reached from First().
    RampedPath::MergeLines(tail, transform);
    EXPECT_EQ(tail.GetCount(), 1u);
    EXPECT_DOUBLE_EQ(tail.First()->JoinCosine(), 1.0);
    tail.AddLine(5, 5, 0, 6, 6, 0, kRed);
    // An assertion that stops the test, since the next check dereferences this pointer.
    ASSERT_NE(tail.First()->Next(), nullptr);
    EXPECT_EQ(tail.First()->Next()->Colour(), kRed);
    EXPECT_EQ(tail.GetCount(), 2u);
}

// A quarter of 8000 is 2000, and its half, 1000, is under the floor of 1024, so there is one
// offset per end. With the two ends that makes 4 points, the second at 2000.
TEST(RampedPathTest, AJoinedLineSpacesItsPointsByItsJoinCosine) {
    const LinearTransform transform;
    CProjection projection;
    projection.AddLine(0, 0, 0, 4000, 0, 0, kGreen);
    projection.AddLine(4000, 0, 0, 8000, 0, 0, kGreen);
    const TrajectoryPtr trajectory = NewTrajectory(true, 0);
    EXPECT_TRUE(trajectory->Build(&projection, transform, nullptr));
    // c = 1: step 8192, ramp floor 1024; d = 8000: m = 0, q = 2000, k = 1.
    EXPECT_EQ(trajectory->GetOpenCount(), 4);
    EXPECT_EQ(Phis(Points(*trajectory)).at(1), 2000);
}

// A Build that fails must leave no trace in the trajectory. The frame is compared byte for byte
// and the open count stays at the 4 points of the first line.
TEST(RampedPathTest, FailuresLeaveTheTrajectoryAsItWas) {
    LinearTransform transform(10.0f); // limit 7281
    transform.SetArea(-30000, 30000, -30000, 30000);
    CProjection first;
    first.AddLine(0, 0, 0, 1000, 0, 0, kGreen);
    const TrajectoryPtr trajectory = NewTrajectory(true, 0);
    ASSERT_TRUE(trajectory->Build(&first, transform, nullptr));
    const std::vector<BYTE> before(trajectory->Frame().begin(), trajectory->Frame().end());

    struct Case {
        std::vector<std::pair<double, double>> lines; // start x, end x at y = 0
        DWORD error;
    };
    // The limit of 7281 words is far inside the area of 30000, so 8000 breaks only the limit while
    // 40000 breaks both; the error is 592 either way.
    const Case cases[] = {
        {{{0, 8000}}, 592},    // a line end beyond the limit
        {{{8000, 9000}}, 592}, // a move beyond the limit
        {{{0, 40000}}, 592},   // an end outside the area (its words clamp beyond the limit)
        {{{40000, 0}}, 592},   // a start outside the area
    };
    for (const Case& c : cases) {
        CProjection projection;
        for (const auto& [from, to] : c.lines) {
            projection.AddLine(from, 0, 0, to, 0, 0, kGreen);
        }
        SetLastError(0);
        EXPECT_FALSE(trajectory->Build(&projection, transform, nullptr));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(std::vector<BYTE>(trajectory->Frame().begin(), trajectory->Frame().end()), before);
        EXPECT_EQ(trajectory->GetOpenCount(), 4);
    }

    // The projection is the one that was built successfully above, so only the missing limit can
    // make this fail.
    LinearTransform unbounded(std::numeric_limits<float>::quiet_NaN());
    unbounded.SetArea(-30000, 30000, -30000, 30000);
    EXPECT_FALSE(trajectory->Build(&first, unbounded, nullptr));
    EXPECT_EQ(GetLastError(), 592u);

    // 500 lines with a move between each: more than 10,000 points.
    CProjection many;
    // The lines take 500 * 4 = 2000 points and the 499 moves between them 16 each, 7984. With the
    // 4 points already open and the 16 of the move from their end, that is 10004 before any
    // closing move.
    for (int i = 0; i < 500; ++i) {
        many.AddLine(0, i * 10, 0, 1000, i * 10, 0, kGreen);
    }
    EXPECT_FALSE(trajectory->Build(&many, transform, nullptr));
    EXPECT_EQ(GetLastError(), 111u);
    EXPECT_EQ(std::vector<BYTE>(trajectory->Frame().begin(), trajectory->Frame().end()), before);
}

// The first Build's closing move is dropped: its 16 dark points from 1000 to 0 give way to 16 from
// 1000 to 2000. The open count is therefore 4 + 16 + 4 = 24.
TEST(RampedPathTest, ASecondBuildContinuesTheOpenPath) {
    const LinearTransform transform;
    CProjection first;
    first.AddLine(0, 0, 0, 1000, 0, 0, kGreen);
    CProjection second;
    second.AddLine(2000, 0, 0, 3000, 0, 0, kRed);
    const TrajectoryPtr trajectory = NewTrajectory(true, 0);
    ASSERT_TRUE(trajectory->Build(&first, transform, nullptr));
    ASSERT_TRUE(trajectory->Build(&second, transform, nullptr));
    // 4 points, a move 1000 -> 2000 (16), 4 points, then the closing move 3000 -> 0.
    EXPECT_EQ(trajectory->GetOpenCount(), 24);
    const std::vector<int> phis = Phis(Points(*trajectory));
    EXPECT_EQ(std::vector<int>(phis.begin(), phis.begin() + 5), (std::vector<int>{0, 250, 750, 1000, 1000}));
    // The red line starts at index 20, after 4 lit and 16 dark points, and its end at 3000 is
    // repeated by the closing move.
    EXPECT_EQ(std::vector<int>(phis.begin() + 20, phis.begin() + 25),
              (std::vector<int>{2000, 2250, 2750, 3000, 3000}));
    // The path closes to the first point of the whole trajectory, not to the start of the second
    // Build at 2000.
    EXPECT_EQ(phis.back(), 0);
    EXPECT_EQ(Points(*trajectory)[20].flags, 0x2F);
}

// The ends differ in all three coordinates but fall on the same pair of words, so the line yields
// no point. Build still succeeds, and with nothing open there is nothing to close.
TEST(RampedPathTest, ATraceWithoutPointsMakesNoClosingMove) {
    const LinearTransform transform;
    CProjection projection;
    projection.AddLine(5, 5, 0, 5.5, 5.5, 100, kGreen); // one device point
    const TrajectoryPtr trajectory = NewTrajectory(true, 0);
    EXPECT_TRUE(trajectory->Build(&projection, transform, nullptr));
    EXPECT_EQ(trajectory->GetCount(), 0);
    EXPECT_EQ(trajectory->GetOpenCount(), 0);
}

TEST(RampedPathTest, EllipsesGetRampsAtBothEnds) {
    const LinearTransform transform;
    CProjection projection;
    projection.AddCircle(0, 0, 0, 1000, 0, 0, kRed, nullptr); // N = trunc(360 * 0.002 * 1000) = 720
    const TrajectoryPtr trajectory = NewTrajectory(true, 0);
    EXPECT_TRUE(trajectory->Build(&projection, transform, nullptr));
    // 720 segments have 721 ends, and 6 more points for the two ramps make 727.
    EXPECT_EQ(trajectory->GetOpenCount(), 727);
    const std::vector<Point> points = Points(*trajectory);
    EXPECT_EQ(points[0], (Point{1000, 0, 0x2F, 0xFF}));
    // The first ramp point lies 1/32 of a segment after the start. Here that is 1000 *
    // sin(0.000273) = 0.27, which truncates to 0.
    EXPECT_EQ(points[1].theta, static_cast<int>(1000 * std::sin(2 * 3.141592653589793 / 720 / 32)));
    EXPECT_EQ(points[726].phi, 1000);
    EXPECT_EQ(trajectory->GetCount(), 727); // it ends where it began: no closing points

    CProjection huge;
    // The segments alone outnumber the 10,000 records, so the circle is refused for lack of room.
    huge.AddCircle(0, 0, 0, 20000, 0, 0, kRed, nullptr); // N = 14400
    EXPECT_FALSE(trajectory->Build(&huge, transform, nullptr));
    EXPECT_EQ(GetLastError(), 111u);
}

// A small ellipse has 8 segments, 15 points; the record at index 9,999 is never taken.
TEST(RampedPathTest, EllipsePointsStopBeforeTheLastRecord) {
    const LinearTransform transform;
    const CProjectionEllipse ellipse(Geometry::CVector3D(0, 0, 0), 10, 10, 0, 1, kRed,
                                     Geometry::CRotation3D());
    std::vector<CDevicePoint> points(RampedPath::kCapacity);
    // 9984 + 15 = 9999 still fits. One more would need the record at index 9,999, which Move may
    // fill but an ellipse may not, and the refusal leaves the count at 9985.
    WORD open = 9984;
    EXPECT_TRUE(RampedPath::EllipsePoints(ellipse, transform, points.data(), open));
    EXPECT_EQ(open, 9999);
    open = 9985;
    SetLastError(0);
    EXPECT_FALSE(RampedPath::EllipsePoints(ellipse, transform, points.data(), open));
    EXPECT_EQ(GetLastError(), 111u);
    EXPECT_EQ(open, 9985);
}

// The projection holds a proper line, so the null argument alone causes each refusal. The error is
// reset between the two calls, or the second check could pass on the code left by the first.
TEST(RampedPathTest, TraceRefusesAMissingTransformOrArray) {
    CProjection projection;
    projection.AddLine(0, 0, 0, 1, 0, 0, kGreen);
    const LinearTransform transform;
    WORD open = 0;
    WORD count = 0;
    CDevicePoint point;
    SetLastError(0);
    EXPECT_FALSE(RampedPath::Trace(projection, nullptr, &point, open, count));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_FALSE(RampedPath::Trace(projection, &transform, nullptr, open, count));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace
} // namespace Quorix::Device::Projector
