/*
 * Pins down the encoded frame and the simplification that comes before it. The frame tests add
 * points by word, encode them directly or through a clone, and compare header, time word and
 * durations with values worked out by hand. A duration belongs to the step from its point to the
 * next, and the last point steps back to the first. The simplification tests run the fast version
 * and the literal one on the same records and demand equal bytes, then compare the quick angle
 * test with the arc tangent one.
 */
#include "platform/win32/LastError.h"
#include "projector/trajectory/Simplify.h"
#include "projector/trajectory/SimplifyRule.h"
#include "projector/trajectory/testing/LiteralSimplify.h"
#include "projector/trajectory/tests/TrajectoryTestSupport.h"

#include <cmath>
#include <random>

namespace Quorix::Device::Projector {
namespace {

// std::span has no equality operator, so frames are copied into vectors to be compared.
std::vector<BYTE> Bytes(std::span<const BYTE> frame) {
    return {frame.begin(), frame.end()};
}

// The sum wraps at 256, and a finished frame must give 0. The first three bytes, the kind and the
// length, are left out, so the frame must hold at least three.
BYTE SumFromOffsetThree(std::span<const BYTE> frame) {
    BYTE sum = 0;
    for (const BYTE byte : frame.subspan(3)) {
        sum = static_cast<BYTE>(sum + byte);
    }
    return sum;
}

// The clone closes the path with two dark points, which makes 4 records: 9 header bytes plus 24
// are 33, and the length field 0x1E = 30 leaves out the first three. The time word 0x44 is trunc(4
// * 256 / 15) = 68. The bytes from offset 3 add up to 1024, which is 0 modulo 256.
TEST(EncodingTest, TwoLitPointsGiveTheHandWrittenFrame) {
    const TrajectoryPtr trajectory = NewTrajectory();
    AddWords(*trajectory, 0, 0, kGreen);
    AddWords(*trajectory, 1000, 0, kGreen);
    const TrajectoryPtr copy = Clone(*trajectory);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Encode(50));
    const std::vector<BYTE> expected = {0x31, 0x00, 0x1E, 0x00, 0x00, 0x44, 0x00, 0x7E, 0x00, // header
                                        0x00, 0x00, 0x1F, 0x00, 0x00, 0x63,  // (0, 0) lit, 99
                                        0x03, 0xE8, 0x1F, 0x00, 0x00, 0x32,  // (1000, 0) lit, standing: 50
                                        0x03, 0xE8, 0x00, 0x00, 0x00, 0x63,  // (1000, 0) dark, 99
                                        0x00, 0x00, 0x00, 0x00, 0x00, 0x32}; // (0, 0) dark, standing: 50
    EXPECT_EQ(Bytes(copy->Frame()), expected);
    EXPECT_EQ(trajectory->GetCount(), 2); // the original is not touched
    EXPECT_EQ(trajectory->Frame()[1], 0);
}

// 100 records of 6 bytes and the 9 header bytes make 609, and the length field says 606. Timing
// sits in the header alone, so the duration of each record stays 0.
TEST(EncodingTest, OlderFramesCarryOneTimeWord) {
    const TrajectoryPtr trajectory = NewTrajectory(true, 0);
    for (int i = 0; i < 100; ++i) {
        AddWords(*trajectory, i * 10, -i, kRed);
    }
    const TrajectoryPtr copy = Clone(*trajectory);
    EXPECT_EQ(copy->GetCount(), 100); // no closing move, no simplification
    EXPECT_TRUE(copy->Encode(50));
    const std::span<const BYTE> frame = copy->Frame();
    ASSERT_EQ(frame.size(), 609u);
    EXPECT_EQ(frame[0], 0x30);
    EXPECT_EQ(frame[1] << 8 | frame[2], 606);
    EXPECT_EQ(frame[3] << 16 | frame[4] << 8 | frame[5], 85333); // trunc(100 * 50 * 256 / 15)
    EXPECT_EQ(SumFromOffsetThree(frame), 0);
    for (WORD i = 0; i < 100; ++i) {
        EXPECT_EQ(PointRecord::Duration(copy->Record(i)), 0);
    }
}

// The quotient is exactly 256, so a rounding error just below it would be truncated to 255 and
// show up here.
TEST(EncodingTest, WholeTimeWordsStayWhole) {
    const TrajectoryPtr trajectory = NewTrajectory(true, 0);
    for (int i = 0; i < 3; ++i) {
        AddWords(*trajectory, i, 0, kRed);
    }
    trajectory->Encode(5); // 3 * 5 * 256 / 15 = 256
    const std::span<const BYTE> frame = trajectory->Frame();
    EXPECT_EQ(frame[3] << 16 | frame[4] << 8 | frame[5], 256);
}

TEST(EncodingTest, DurationsAreClampedToOneAndTwoHundredFiftyFive) {
    // Each step is 40000 words, out and back, so the whole ring is 80000 and both durations hit
    // the upper clamp.
    const TrajectoryPtr wide = NewTrajectory();
    AddWords(*wide, -20000, 0, kGreen);
    AddWords(*wide, 20000, 0, kGreen);
    wide->Encode(5); // k = max(1 / (0 + 1), 10000 / 80000) = 1: sqrt(80000) > 255
    EXPECT_EQ(Points(*wide),
              (std::vector<Point>{{-20000, 0, kGreenFlags, 255}, {20000, 0, kGreenFlags, 255}}));

    // 39 standing points of 255 (S = 9945), k = max(1/43, 55 / 60000): the step of 1 gives 0 -> 1.
    const TrajectoryPtr slow = NewTrajectory();
    for (int i = 0; i < 40; ++i) {
        AddWords(*slow, 0, 0, kGreen);
    }
    AddWords(*slow, 1, 0, kGreen);
    AddWords(*slow, 30000, 0, kGreen);
    // With k = 1/43 the long steps give 60000 / 43, about 1395, whose root of 37.4 is cut to 37.
    // The sum stays below 10000 here, so the moving points still get a duration of at least 1.
    slow->Encode(255);
    const std::vector<Point> points = Points(*slow);
    EXPECT_EQ(points[0].duration, 255);
    EXPECT_EQ(points[39].duration, 1);
    EXPECT_EQ(points[40].duration, 37);
    EXPECT_EQ(points[41].duration, 37);
    EXPECT_EQ(SumFromOffsetThree(slow->Frame()), 0);
}

TEST(EncodingTest, StandingPointsOfTenThousandOrMoreLeaveMovingPointsAtZero) {
    const TrajectoryPtr trajectory = NewTrajectory();
    // 41 equal points make just 40 standing steps, because the last of them already leads to 500.
    for (int i = 0; i < 41; ++i) {
        AddWords(*trajectory, 0, 0, kGreen);
    }
    AddWords(*trajectory, 500, 0, kGreen);
    trajectory->Encode(250); // 40 standing points: S = 10000
    const std::vector<Point> points = Points(*trajectory);
    EXPECT_EQ(points[0].duration, 250);
    EXPECT_EQ(points[40].duration, 0);
    EXPECT_EQ(points[41].duration, 0);
    // Time word: A = 1000 / 251 = 3, L = 1000 > 3, f = trunc(150 / 1000) -> 1, T = trunc(42 * 256 / 15).
    const std::span<const BYTE> frame = trajectory->Frame();
    EXPECT_EQ(frame[3] << 16 | frame[4] << 8 | frame[5], 716);
    EXPECT_EQ(SumFromOffsetThree(frame), 0);
}

// The step from the last point back to the first stands still too, so both points take the timing
// value and no distance is left to share out.
TEST(EncodingTest, StandingOnlyTrajectoriesTakeTheTimingValue) {
    const TrajectoryPtr trajectory = NewTrajectory();
    AddWords(*trajectory, 7, 7, kGreen);
    AddWords(*trajectory, 7, 7, kGreen);
    trajectory->Encode(50);
    EXPECT_EQ(Points(*trajectory), (std::vector<Point>{{7, 7, kGreenFlags, 50}, {7, 7, kGreenFlags, 50}}));
    // L = 0: f = 50, T = trunc(2 * 50 * 256 / 15) = 1706.
    const std::span<const BYTE> frame = trajectory->Frame();
    EXPECT_EQ(frame[3] << 16 | frame[4] << 8 | frame[5], 1706);
}

// An empty trajectory clones to an empty one, not to null. The full one holds 10000 points and
// ends away from its start, so the clone is refused with null and an error code.
TEST(EncodingTest, ClonesOfEmptyAndFullTrajectories) {
    const TrajectoryPtr empty = NewTrajectory();
    const TrajectoryPtr emptyCopy = Clone(*empty);
    ASSERT_NE(emptyCopy, nullptr);
    EXPECT_EQ(emptyCopy->GetCount(), 0);

    const TrajectoryPtr full = NewTrajectory();
    for (int i = 0; i < 10000; ++i) {
        AddWords(*full, i, 0, kGreen);
    }
    SetLastError(0);
    EXPECT_EQ(full->CloneForProjection(), nullptr);
    EXPECT_EQ(GetLastError(), 111u);
}

// Flags are reduced to dark or green, so expected lists should use only those two. Durations in
// the input are dropped.
std::vector<Point> Simplified(std::vector<Point> points) {
    const TrajectoryPtr trajectory = NewTrajectory();
    for (const Point& p : points) {
        AddWords(*trajectory, p.phi, p.theta, p.flags == 0 ? 0 : kGreen);
    }
    trajectory->Simplify();
    return Points(*trajectory);
}

// The slight bend is atan(25 / 100) = 0.245 radians, just under the bound, while the corner turns
// by 1.57. The close point is exactly 10 words away, which still counts as near.
TEST(EncodingTest, SimplificationKeepsCornersAndDarkPoints) {
    constexpr int g = kGreenFlags;
    // A doubled lit point in the middle of a straight run collapses.
    EXPECT_EQ(Simplified({{0, 0, g}, {100, 0, g}, {100, 0, g}, {200, 0, g}}),
              (std::vector<Point>{{0, 0, g}, {100, 0, g}, {200, 0, g}}));
    // At a right-angle corner it stays.
    EXPECT_EQ(Simplified({{0, 0, g}, {100, 0, g}, {100, 0, g}, {100, 100, g}}).size(), 4u);
    // Dark doubled points stay.
    EXPECT_EQ(Simplified({{0, 0, g}, {100, 0, 0}, {100, 0, 0}, {200, 0, g}}).size(), 4u);
    // The next distinct point within 10 words keeps it.
    EXPECT_EQ(Simplified({{0, 0, g}, {100, 0, g}, {100, 0, g}, {110, 0, g}}).size(), 4u);
    // A slight bend (under 0.3 radians) still collapses.
    EXPECT_EQ(Simplified({{0, 0, g}, {100, 0, g}, {100, 0, g}, {200, 25, g}}).size(), 3u);
}

// Durations are written as 0, so a byte comparison depends on position and flags alone. An empty
// list gives an empty buffer.
std::vector<BYTE> RecordsOf(const std::vector<Point>& points) {
    std::vector<BYTE> records(points.size() * PointRecord::kSize);
    for (std::size_t i = 0; i < points.size(); ++i) {
        PointRecord::Write(&records[i * PointRecord::kSize], static_cast<SHORT>(points[i].phi),
                           static_cast<BYTE>(points[i].flags), static_cast<SHORT>(points[i].theta), 0);
    }
    return records;
}

void ExpectLiteralResult(const std::vector<Point>& points) {
    std::vector<BYTE> fast = RecordsOf(points);
    // Copied before the first call, since both simplifications work in place.
    std::vector<BYTE> literal = fast;
    const auto count = static_cast<WORD>(points.size());
    const WORD fastCount = SimplifyRecords(fast.data(), count);
    const WORD literalCount = Testing::LiteralSimplify(literal.data(), count);
    ASSERT_EQ(fastCount, literalCount);
    // Bytes past the new count are leftovers of the shifting and may differ between the two, so
    // they are cut off before comparing.
    fast.resize(fastCount * PointRecord::kSize);
    literal.resize(literalCount * PointRecord::kSize);
    EXPECT_EQ(fast, literal);
}

TEST(EncodingTest, SimplificationEqualsTheLiteralStepsOnRandomTrajectories) {
    // The fixed seed makes each round repeatable, and SCOPED_TRACE names the round that fails.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const int size = static_cast<int>(random() % 40);
        // Gives 1, 13, 25 or 37. With 1 all points lie within 3 words of each other on an axis,
        // under the distance limit; the larger values go past it.
        const int spread = 1 + static_cast<int>(random() % 4) * 12;
        std::vector<Point> points;
        while (static_cast<int>(points.size()) < size) {
            // The small 4 by 3 grid makes straight runs, reversals and returns to an earlier point
            // common. Braces evaluate left to right, so the order of the random draws is fixed.
            const Point p{static_cast<int>(random() % 4) * spread, static_cast<int>(random() % 3) * spread,
                          random() % 3 == 0 ? 0 : kGreenFlags};
            const int copies = 1 + static_cast<int>(random() % 4);
            for (int c = 0; c < copies; ++c) {
                points.push_back(p);
            }
        }
        SCOPED_TRACE(round);
        ExpectLiteralResult(points);
    }
}

// These shapes strain the neighbour searches: 250 groups of four on one straight line, 1000 equal
// points where a search comes back to its start, and closed paths whose ends meet across the wrap.
// Lists of two, one and no points cover the smallest rings.
TEST(EncodingTest, SimplificationEqualsTheLiteralStepsOnAdversarialTrajectories) {
    constexpr int g = kGreenFlags;
    std::vector<Point> groups;
    for (int i = 0; i < 250; ++i) {
        for (int c = 0; c < 4; ++c) {
            groups.push_back({i * 20, 0, g});
        }
    }
    ExpectLiteralResult(groups);
    ExpectLiteralResult(std::vector<Point>(1000, Point{5, 5, g}));
    std::vector<Point> closed = {{0, 0, g}, {0, 0, g}, {100, 0, g}, {100, 0, g}, {200, 0, g}, {200, 0, g}};
    ExpectLiteralResult(closed);
    closed.insert(closed.end(), {{200, 0, 0}, {0, 0, 0}});
    ExpectLiteralResult(closed);
    ExpectLiteralResult({{0, 0, g}, {0, 0, g}});
    ExpectLiteralResult({{0, 0, g}});
    ExpectLiteralResult({});
    ExpectLiteralResult({{0, 0, g}, {100, 0, g}, {100, 0, g}, {100, 0, g}, {0, 0, g}, {0, 0, g}});
}

} // namespace
} // namespace Quorix::Device::Projector

namespace Quorix::Device::Projector {
namespace {

// The quick decision of the simplification equals the arc tangents' for directions all around,
// those near the 0.3 radian bound included.
TEST(EncodingTest, QuickDirectionTestDecidesAsTheArcTangents) {
    BYTE p[6], i[6], j[6], k[6];
    PointRecord::Write(i, 0, 0x1F, 0, 0);
    PointRecord::Write(j, 0, 0x1F, 0, 0);
    int collapsing = 0;
    for (int a = 0; a < 720; ++a) {
        const double first = a * 3.141592653589793 / 360;
        PointRecord::Write(p, static_cast<SHORT>(-std::lround(3000 * std::cos(first))), 0x1F,
                           static_cast<SHORT>(-std::lround(3000 * std::sin(first))), 0);
        for (int b = -400; b <= 400; ++b) {
            const double second = first + b * 0.001;
            // Rounding to whole words at radius 2000 shifts the direction by up to about 0.00035
            // radians, so turns next to the bound fall on either side of it.
            PointRecord::Write(k, static_cast<SHORT>(std::lround(2000 * std::cos(second))), 0x1F,
                               static_cast<SHORT>(std::lround(2000 * std::sin(second))), 0);
            ASSERT_EQ(Collapses(p, i, j, k), CollapsesByAngles(p, i, j, k)) << a << " " << b;
            collapsing += Collapses(p, i, j, k) ? 1 : 0;
        }
    }
    // About 600 of the 801 turns for each heading should collapse. The limits catch the case where
    // both tests agree only because they give one constant answer.
    EXPECT_GT(collapsing, 720 * 500);
    EXPECT_LT(collapsing, 720 * 700);
}

} // namespace
} // namespace Quorix::Device::Projector
