/*
 * Checks CTrajectory point by point, without a projection. Create fixes the encoding and the clip
 * mode, AddPoint turns degrees and a colour into a six-byte record, and AddMove adds dark points
 * between two device points. The length and the turn count are then computed from the stored
 * words. Clear empties the trajectory so that one object can serve several cases.
 */
#include "platform/win32/LastError.h"
#include "projector/trajectory/tests/TrajectoryTestSupport.h"

#include <cmath>
#include <limits>

namespace Quorix::Device::Projector {
namespace {

// The older encoding shows in the first byte of the frame and forces clip mode 0, even though 1 is
// asked for. The 9 bytes are the frame without any points.
TEST(TrajectoryTest, CreationFixesCommandAndClipMode) {
    const TrajectoryPtr newer = NewTrajectory(false, 1);
    EXPECT_EQ(newer->Frame()[0], 0x31);
    EXPECT_FALSE(newer->IsOlderEncoding());
    EXPECT_EQ(newer->GetClipMode(), 1u);
    const TrajectoryPtr older = NewTrajectory(true, 1);
    EXPECT_EQ(older->Frame()[0], 0x30);
    EXPECT_TRUE(older->IsOlderEncoding());
    EXPECT_EQ(older->GetClipMode(), 0u);
    EXPECT_EQ(older->GetCount(), 0);
    EXPECT_EQ(older->Frame().size(), 9u);
}

TEST(TrajectoryTest, AddPointStoresWordsFlagsAndDuration) {
    const TrajectoryPtr trajectory = NewTrajectory();
    ASSERT_TRUE(trajectory->AddPoint(45.0f, -45.0f, 0x0F00FF00));
    // 45 degrees is 32768 words, which in 16 bits is the same pattern, 0x8000, as -45 degrees.
    const BYTE expected[] = {0x80, 0x00, 0x1F, 0x80, 0x00, 0x00};
    EXPECT_EQ(std::vector<BYTE>(trajectory->Record(0), trajectory->Record(0) + 6),
              std::vector<BYTE>(std::begin(expected), std::end(expected)));

    struct Case {
        unsigned colour;
        int flags;
    };
    // The low four bits of the top byte are the intensity, so 0xFF counts as 0x0F. Blue sets no
    // bit, and a colour with intensity 0 keeps its colour bit.
    for (const Case& c : {Case{0x0FFFFF00, 0x3F}, Case{0x0FFF0000, 0x2F}, Case{0x00FF0000, 0x20},
                          Case{0x0F0000FF, 0x0F}, Case{0xFF00FF00, 0x1F}, Case{0, 0}}) {
        trajectory->Clear();
        ASSERT_TRUE(trajectory->AddPoint(1.0f, 2.0f, c.colour));
        EXPECT_EQ(Points(*trajectory)[0], (Point{728, 1456, c.flags})) << std::hex << c.colour;
    }
}

TEST(TrajectoryTest, AddPointKeepsTheLowSixteenBitsAndRefusesAnglesOutOfRange) {
    const TrajectoryPtr trajectory = NewTrajectory();
    // 90 degrees is 65536 words, whose low 16 bits are 0. The second angle is one word beyond -90
    // degrees, -65537, which leaves -1.
    EXPECT_TRUE(trajectory->AddPoint(90.0f, -90.0f - 0.001373291015625f, 0));
    EXPECT_EQ(Points(*trajectory)[0], (Point{0, -1, 0}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 2949120 degrees is exactly 2^31 words, one more than a signed 32-bit integer holds, while
    // its negative just fits.
    for (const float bad : {nan, inf, -inf, 1e30f, 2949120.0f, -2949121.0f}) {
        EXPECT_FALSE(trajectory->AddPoint(bad, 0.0f, 0)) << bad;
        EXPECT_FALSE(trajectory->AddPoint(0.0f, bad, 0)) << bad;
    }
    EXPECT_TRUE(trajectory->AddPoint(-2949120.0f, 0.0f, 0)); // exactly -2^31 words
    EXPECT_EQ(trajectory->GetCount(), 2);
}

TEST(TrajectoryTest, HoldsAtMostTenThousandPoints) {
    const TrajectoryPtr trajectory = NewTrajectory();
    for (int i = 0; i < 10000; ++i) {
        ASSERT_TRUE(AddWords(*trajectory, i, 0, kGreen));
    }
    EXPECT_FALSE(AddWords(*trajectory, 1, 1, kGreen));
    EXPECT_EQ(trajectory->GetCount(), 10000);
    // 9 bytes plus 10,000 records of 6 bytes.
    EXPECT_EQ(trajectory->Frame().size(), 60009u);
}

TEST(TrajectoryTest, MovesAreDarkPointsAtStartAndTarget) {
    struct Case {
        bool older;
        int distance;
        std::vector<int> phis;
    };
    // A distance of 5 words needs no move, and 6 does. The older encoding also divides long moves
    // evenly with truncation: 13000 in three parts gives 4333 and 8666.
    const Case cases[] = {
        {false, 5, {}},
        {false, 6, {0, 6}},
        {true, 6, {0, 6}},
        {false, 9000, {0, 9000}},
        {true, 9000, {0, 4500, 9000}},
        {true, 13000, {0, 4333, 8666, 13000}},
    };
    for (const Case& c : cases) {
        const TrajectoryPtr trajectory = NewTrajectory(c.older, 0);
        const CDevicePoint from = Device(0, 7);
        const CDevicePoint to = Device(c.distance, 7);
        EXPECT_TRUE(trajectory->AddMove(&from, &to));
        std::vector<Point> expected;
        for (const int phi : c.phis) {
            expected.push_back({phi, 7, 0});
        }
        EXPECT_EQ(Points(*trajectory), expected) << c.older << " " << c.distance;
    }
    const TrajectoryPtr trajectory = NewTrajectory();
    EXPECT_FALSE(trajectory->AddMove(nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(TrajectoryTest, LengthAndTurnCount) {
    const TrajectoryPtr trajectory = NewTrajectory();
    EXPECT_EQ(trajectory->GetLength(), 0u);
    EXPECT_EQ(trajectory->GetTurnCount(), 0.0f);
    AddWords(*trajectory, 0, 0, kGreen);
    EXPECT_EQ(trajectory->GetTurnCount(), 0.0f);
    AddWords(*trajectory, 100, -300, kGreen);
    // A step counts by the larger of its two differences, and the way back to the first point is
    // included: 300 + 300.
    EXPECT_EQ(trajectory->GetLength(), 600u);

    trajectory->Clear();
    for (const auto& [phi, theta] : {std::pair{0, 0}, {100, 0}, {100, 100}, {0, 100}}) {
        AddWords(*trajectory, phi, theta, kGreen);
    }
    // The sum fits 90 + 90 + 135 = 315 degrees, where the last angle turns from the final point
    // towards the second one. Once the first point is repeated at the end, four right angles make
    // a full turn.
    EXPECT_FLOAT_EQ(trajectory->GetTurnCount(), 0.875f);
    AddWords(*trajectory, 0, 0, kGreen);
    EXPECT_FLOAT_EQ(trajectory->GetTurnCount(), 1.0f);
    EXPECT_EQ(trajectory->GetLength(), 400u);
}

} // namespace
} // namespace Quorix::Device::Projector
