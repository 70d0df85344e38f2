/*
 * Runs trajectories and text marks through a projector on the simulated bus and compares what the
 * simulated device received with what the encoder produces. The fixture opens each projector and
 * drops the calls made by that, so Calls() shows just what a test caused. ReceivedFrame turns the
 * device's parsed frame back into bytes, which lets the tests check the command, the time word and
 * the points by offset. Firmware 212 stands for the older encoding (0x30), 214 and 216 for the
 * newer one (0x31).
 */
#include "projector/device/tests/ProjectorFixture.h"
#include "projector/trajectory/CTrajectory.h"
#include "projector/trajectory/DeviceDegrees.h"

namespace Quorix::Device {
namespace {

using Projector::CTrajectory;
using Projector::ITrajectory;
using Sim::Projector::FaultKind;
using Sim::Projector::FaultTarget;

struct ReleaseTrajectory {
    void operator()(ITrajectory* trajectory) const { trajectory->Release(); }
};
using TrajectoryPtr = std::unique_ptr<ITrajectory, ReleaseTrajectory>;

class ProjectTest : public ProjectorFixture {
protected:
    // The corners are given in device words and turned into degrees, the unit AddPoint takes. The
    // square is left open: the last point is (0, 1000), not the first corner again.
    static void AddSquare(ITrajectory& trajectory) {
        for (const auto& [phi, theta] : {std::pair{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}) {
            ASSERT_TRUE(trajectory.AddPoint(Projector::DegreesFromWord(static_cast<float>(phi)),
                                            Projector::DegreesFromWord(static_cast<float>(theta)),
                                            0x0FFF0000));
        }
    }

    // The frame the projector received last, as bytes.
    std::vector<BYTE> ReceivedFrame(BYTE address) {
        // Stays empty when the device has received no frame, so tests check the size before they
        // index where the frame could be missing or short.
        std::vector<BYTE> bytes;
        port.Inspect(address, [&](const Sim::Projector::SimulatedDevice& device) {
            const auto& frame = device.LastFrame();
            if (!frame) {
                return;
            }
            // The length counts what follows the command and the two length bytes: six header
            // bytes plus six for each point. Four points give (4 + 1) * 6 = 30 in a frame of 33
            // bytes.
            const auto length = static_cast<WORD>((frame->points.size() + 1) * 6);
            bytes = {frame->command,
                     static_cast<BYTE>(length >> 8),
                     static_cast<BYTE>(length),
                     static_cast<BYTE>(frame->timeWord >> 16),
                     static_cast<BYTE>(frame->timeWord >> 8),
                     static_cast<BYTE>(frame->timeWord),
                     0,
                     frame->checksum,
                     0};
            for (const Sim::Projector::FramePoint& p : frame->points) {
                // The cast to WORD keeps the low 16 bits, which then go out high byte first.
                const auto phi = static_cast<WORD>(p.phi);
                const auto theta = static_cast<WORD>(p.theta);
                bytes.insert(bytes.end(),
                             {static_cast<BYTE>(phi >> 8), static_cast<BYTE>(phi), p.flags,
                              static_cast<BYTE>(theta >> 8), static_cast<BYTE>(theta), p.duration});
            }
        });
        return bytes;
    }
};

TEST_F(ProjectTest, BuiltTrajectoriesAreSentAsTheirEncodedCopy) {
    struct Case {
        unsigned firmware;
        BYTE command;
    };
    for (const Case& c : {Case{216, 0x31}, Case{214, 0x31}, Case{212, 0x30}}) {
        // Gives each firmware its own address on the shared port: 216 becomes 16, 214 becomes 14
        // and 212 becomes 12.
        const BYTE address = static_cast<BYTE>(c.firmware - 200);
        port.AddDevice(address, c.firmware);
        ProjectorPtr projector = Open(address);
        const TrajectoryPtr trajectory(projector->CreateTrajectory(FALSE, 0));
        ASSERT_NE(trajectory, nullptr);
        AddSquare(*trajectory);
        EXPECT_TRUE(projector->Project(trajectory.get(), 50)) << c.firmware;
        // The expected bytes come from encoding a second copy with the same timing of 50. The
        // comparison therefore covers the whole frame, checksum included, and not just its
        // command.
        const TrajectoryPtr copy(trajectory->CloneForProjection());
        auto& encoded = static_cast<CTrajectory&>(*copy);
        encoded.Encode(50);
        EXPECT_EQ(encoded.Frame()[0], c.command);
        EXPECT_EQ(ReceivedFrame(address), std::vector<BYTE>(encoded.Frame().begin(), encoded.Frame().end()));
        EXPECT_EQ(trajectory->GetCount(), 4); // the original is not touched
    }
    EXPECT_TRUE(port.ViolationTexts().empty());
}

TEST_F(ProjectTest, EmptyTrajectoriesStopTheProjector) {
    port.AddDevice(3, 216);
    ProjectorPtr projector = Open(3);
    const TrajectoryPtr trajectory(projector->CreateTrajectory(FALSE, 1));
    EXPECT_TRUE(projector->Project(trajectory.get(), 50));
    // The whole call list is compared, so the stop frame 00 must be the one call made, with no
    // point frame before or after it.
    EXPECT_EQ(Calls(), std::vector<std::string>{"T 83 00"});
}

TEST_F(ProjectTest, EncodingAndClipModeFollowTheFirmware) {
    port.AddDevice(12, 212);
    port.AddDevice(16, 216);
    ProjectorPtr old = Open(12);
    SetLastError(0);
    // At firmware 212 a second argument of 1 is refused, while 0 yields a trajectory in the older
    // encoding although the first argument is FALSE.
    EXPECT_EQ(old->CreateTrajectory(FALSE, 1), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    const TrajectoryPtr forced(old->CreateTrajectory(FALSE, 0));
    EXPECT_TRUE(forced->IsOlderEncoding());

    ProjectorPtr current = Open(16);
    // Asking for the older encoding with TRUE rules out 1 in the same way, even at firmware 216;
    // with 0 it is granted.
    EXPECT_EQ(current->CreateTrajectory(TRUE, 1), nullptr);
    const TrajectoryPtr older(current->CreateTrajectory(TRUE, 0));
    ASSERT_TRUE(older->IsOlderEncoding());
    AddSquare(*older);
    EXPECT_TRUE(current->Project(older.get(), 50));
    const std::vector<BYTE> frame = ReceivedFrame(16);
    // Nine header bytes and four points of six make 33, so no closing point was added to the
    // square.
    ASSERT_EQ(frame.size(), 9u + 4 * 6);
    EXPECT_EQ(frame[0], 0x30);
    // T = trunc(4 * 50 * 256 / 15) = 3413
    EXPECT_EQ(frame[3] << 16 | frame[4] << 8 | frame[5], 3413);
}

TEST_F(ProjectTest, FailuresSendNothingOrReportTheReply) {
    port.AddDevice(3, 216);
    ProjectorPtr projector = Open(3);
    const TrajectoryPtr full(projector->CreateTrajectory(FALSE, 1));
    // Each of the 10000 points is accepted, so the trajectory is full but valid and the failure
    // can arise only in Project.
    for (int i = 0; i < 10000; ++i) {
        ASSERT_TRUE(full->AddPoint(Projector::DegreesFromWord(static_cast<float>(i)), 0.0f, 0x0FFF0000));
    }
    SetLastError(0);
    EXPECT_FALSE(projector->Project(full.get(), 50)); // the closing move does not fit
    EXPECT_EQ(GetLastError(), 111u);
    // No call at all shows that the trajectory was turned down before the bus was used.
    EXPECT_TRUE(Calls().empty());

    const TrajectoryPtr square(projector->CreateTrajectory(FALSE, 1));
    AddSquare(*square);
    // The same square fails twice for different reasons, and the last error tells them apart: a
    // refused frame gives ERROR_INVALID_DATA, a projector that is not ready gives ERROR_NOT_READY.
    port.Fault(3, FaultKind::Refused, FaultTarget{false, 0x31}, 1);
    EXPECT_FALSE(projector->Project(square.get(), 50));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    port.NotReady(3, 1);
    EXPECT_FALSE(projector->Project(square.get(), 50));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
}

} // namespace
} // namespace Quorix::Device

namespace Quorix::Device {
namespace {

TEST_F(ProjectTest, TextMarksAreProjectedInEitherEncoding) {
    port.AddDevice(16, 216);
    port.AddDevice(12, 212);
    ProjectorPtr current = Open(16);
    EXPECT_TRUE(current->ProjectText(1.0f, -2.0f, 0.5f, 0x0FFF0000, "T1", 30.0f));
    const std::vector<BYTE> newer = ReceivedFrame(16);
    ASSERT_GT(newer.size(), 9u);
    EXPECT_EQ(newer[0], 0x31);
    bool standingAtSeventy = false;
    // Points start at offset 9 and take six bytes each, with the duration last, so the first
    // duration is at 14. The bound leaves out an incomplete point at the end. One point with
    // duration 70 is enough.
    for (std::size_t at = 9; at + 6 <= newer.size(); at += 6) {
        standingAtSeventy |= newer[at + 5] == 70;
    }
    EXPECT_TRUE(standingAtSeventy);

    ProjectorPtr old = Open(12);
    // A null text is accepted, and the mark is still projected with points of its own.
    EXPECT_TRUE(old->ProjectText(0.0f, 0.0f, 0.5f, 0x0F00FF00, nullptr, 0.0f));
    const std::vector<BYTE> older = ReceivedFrame(12);
    ASSERT_GT(older.size(), 9u);
    EXPECT_EQ(older[0], 0x30);
    // Reverses the size made by ReceivedFrame: 33 bytes would be 4 points. The expected time word
    // multiplies before it divides, so just the final result is cut: 4 points would give 4 * 35 *
    // 256 / 15 = 2389.
    const std::size_t points = (older.size() - 9) / 6;
    // Timing trunc(40 - 10 * 0.5) = 35.
    EXPECT_EQ(static_cast<DWORD>(older[3] << 16 | older[4] << 8 | older[5]), points * 35 * 256 / 15);
    // Above 4 degrees the older timing stops at 0 instead of wrapping.
    EXPECT_TRUE(old->ProjectText(0.0f, 0.0f, 5.0f, 0x0F00FF00, nullptr, 0.0f));
    // Read again because the second ProjectText has replaced the last frame. The timing would be
    // 40 - 10 * 5 = -10 and is held at 0.
    const std::vector<BYTE> still = ReceivedFrame(12);
    EXPECT_EQ(still[3] << 16 | still[4] << 8 | still[5], 0);
    EXPECT_TRUE(port.ViolationTexts().empty());
}

} // namespace
} // namespace Quorix::Device
