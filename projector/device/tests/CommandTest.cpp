/*
 * Checks the projector's commands against simulated devices of different firmware by comparing the
 * exact port calls, return values and last-error codes. In the call lists a poll shows as command
 * 01, and the bus address is the device address with 0x80 added. Firmware 212, 213, 215 and 217
 * are where behaviour changes, so devices sit close to those steps. Reading the calls empties the
 * log, and each later list starts from there.
 */
#include "platform/win32/WinBase.h"
#include "platform/win32/WinError.h"
#include "projector/device/TrackingFrame.h"
#include "projector/device/tests/ProjectorFixture.h"
#include "projector/tracking/CPoint.h"

#include <cmath>
#include <future>
#include <limits>
#include <thread>

namespace Quorix::Device {
namespace {

using CommandTest = ProjectorFixture;
using Sim::Projector::FaultKind;
using Sim::Projector::FaultTarget;

TEST_F(CommandTest, IdentificationPollsStatusUpTo216) {
    port.AddDevice(3, 216);
    port.AddDevice(4, 217);
    CProjector old(port, 3);
    EXPECT_TRUE(old.Identify());
    EXPECT_EQ(old.CachedInfo().GetFirmwareVersion(), 216u);
    CProjector recent(port, 4);
    // The version is still unknown on a first identification, which polls as for old firmware.
    // This call makes 217 known, and its events are dropped so that the list shows the second one
    // without a poll.
    recent.Identify();
    port.TakeEvents();
    EXPECT_TRUE(old.Identify());
    EXPECT_TRUE(recent.Identify());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"T 83 01", "T 83 10", "T 84 10"}));
    EXPECT_TRUE(port.ViolationTexts().empty());
}

TEST_F(CommandTest, FiveNotReadyAnswersFailTheIdentificationAfter250Ms) {
    port.AddDevice(3, 216);
    port.NotReady(3, 5);
    CProjector projector(port, 3);
    const std::uint64_t start = clock.NowMs();
    EXPECT_FALSE(projector.Identify());
    // Five polls with a 50 ms wait after each, the last included, make 250 ms.
    EXPECT_EQ(clock.NowMs() - start, 250u);
    EXPECT_EQ(Calls(), std::vector<std::string>(5, "T 83 01"));
    // Version 0 means that nothing has been identified yet.
    EXPECT_EQ(projector.CachedInfo().GetFirmwareVersion(), 0u);
}

TEST_F(CommandTest, DamagedIdentificationKeepsTheCachedOne) {
    port.AddDevice(3, 216);
    ProjectorPtr projector = Open(3);
    // The fault hits one reply to command 0x10. The call list below also shows that GetInfo(TRUE)
    // sends nothing.
    port.Fault(3, FaultKind::Damaged, FaultTarget{false, 0x10}, 1);
    EXPECT_EQ(projector->GetInfo(FALSE), nullptr);
    const auto cached = Own(projector->GetInfo(TRUE));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->GetFirmwareVersion(), 216u);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"T 83 01", "T 83 10"}));
}

TEST_F(CommandTest, ExtendedCommandsNeedFirmware213) {
    port.AddDevice(3, 212);
    ProjectorPtr projector = Open(3);
    // The last error is cleared before each call, so that the code read afterwards comes from that
    // call and not from an earlier one.
    SetLastError(0);
    EXPECT_EQ(projector->GetStatusEx(), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    SetLastError(0);
    EXPECT_EQ(projector->GetMainboardInfo(), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    SetLastError(0);
    EXPECT_FALSE(projector->WriteControlValue(100));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CommandTest, MainboardNeedsItsStatusBit) {
    port.AddDevice(3, 216);
    ProjectorPtr projector = Open(3);
    EXPECT_NE(Own(projector->GetMainboardInfo()), nullptr);
    // The extended status, command 05, is read first for the mainboard bit. Without the bit the
    // getter stops there and sends neither the poll nor 0x11.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"T 83 05", "T 83 01", "T 83 11"}));
    port.Set(3, "mainboardInfoAvailable", 0);
    EXPECT_EQ(projector->GetMainboardInfo(), nullptr);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"T 83 05"}));
}

TEST_F(CommandTest, CommandRecordsAndTheirPolls) {
    port.AddDevice(3, 216);
    port.AddDevice(4, 217);
    ProjectorPtr old = Open(3);
    ProjectorPtr recent = Open(4);
    EXPECT_NE(Own(old->GetStatus()), nullptr);
    EXPECT_NE(Own(old->GetRemoteStatus()), nullptr);
    EXPECT_NE(Own(old->GetStatusEx()), nullptr);
    EXPECT_NE(Own(old->GetTrackingPoint()), nullptr);
    EXPECT_NE(Own(old->GetChecksumInfo()), nullptr);
    EXPECT_NE(Own(recent->GetTrackingPoint()), nullptr);
    EXPECT_NE(Own(recent->GetChecksumInfo()), nullptr);
    // The three status getters send their command without a poll in front. Tracking point and
    // checksum are polled on firmware 216 but not on 217, so the second device adds just two
    // calls.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"T 83 01", "T 83 02", "T 83 05", "T 83 01", "T 83 03",
                                                 "T 83 01", "T 83 12", "T 84 03", "T 84 12"}));
    port.Fault(3, FaultKind::Damaged, FaultTarget{false, 0x12}, 1);
    EXPECT_EQ(old->GetChecksumInfo(), nullptr);
    EXPECT_TRUE(port.ViolationTexts().empty());
}

struct TrackingCase {
    unsigned firmware;
    WORD timeoutMs;
    const char* frame;
};

TEST_F(CommandTest, StartTrackingFrames) {
    // A radius of 1 degree gives 728 = 0x02D8. A time-out of 2000 ms becomes 20 = 0x14, while
    // 30000 ms would be 300 steps and stops at 0xFF. Firmware 212 leaves byte 8 at 0, and 215
    // sends colour and filter as whole bytes.
    const TrackingCase cases[] = {
        {214, 2000, "221C71F1C802D81445"},
        {214, 30000, "221C71F1C802D8FF45"},
        {212, 2000, "221C71F1C802D81400"},
        {215, 2000, "231C71F1C802D81402250708000906000000000000"},
    };
    BYTE address = 1;
    for (const TrackingCase& c : cases) {
        port.AddDevice(address, c.firmware);
        ProjectorPtr projector = Open(address);
        Projector::Tracking::CPoint point;
        point.SetPhi(10.0f);
        point.SetTheta(-5.0f);
        point.SetSearchRadius(1.0f);
        point.SetTimeout(c.timeoutMs);
        point.SetColor(2);
        point.SetFilter(0x25);
        point.SetIntensity(7);
        point.SetFactor(8);
        point.SetSamples(9);
        point.SetMode(6);
        EXPECT_TRUE(projector->StartTracking(&point));
        const std::string bus = "T " + Hex(static_cast<DWORD>(address | 0x80));
        EXPECT_EQ(Calls(), (std::vector<std::string>{bus + " 01", bus + " " + c.frame})) << c.firmware;
        projector.reset();
        // Destroying a projector on firmware 213 or later sends a poll and a watchdog-off command,
        // which must not show up in the next case.
        port.TakeEvents();
        ++address;
    }
    EXPECT_FALSE(CProjector(port, 1).StartTracking(nullptr));
    EXPECT_TRUE(port.ViolationTexts().empty());
}

TEST(TrackingWordTest, SaturatesBeforeTheLowBits) {
    // 45 degrees give 32768 = 0x8000. The infinities stop at the 32-bit limits, whose low 16 bits
    // are 0xFFFF at the top and 0 at the bottom.
    const struct {
        double degrees;
        WORD word;
    } cases[] = {
        {10.0, 0x1C71},
        {-5.0, 0xF1C8},
        {45.0, 0x8000},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0xFFFF},
        {-std::numeric_limits<double>::infinity(), 0x0000},
        {1e30, 0xFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrackingWord(c.degrees), c.word) << c.degrees;
    }
}

TEST_F(CommandTest, WatchdogValueBounds) {
    port.AddDevice(3, 216);
    ProjectorPtr projector = Open(3);
    EXPECT_TRUE(projector->WriteControlValue(0xFFFFFF));
    SetLastError(0);
    EXPECT_FALSE(projector->WriteControlValue(0x1000000));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The value 0x1000000 is refused before the poll, so just the accepted call appears here.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"T 83 01", "T 83 04FFFFFF000000"}));
    projector.reset();
    // The destructor switches the watchdog off by sending 0; firmware 212, which lacks the
    // command, gets nothing in the next test.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"T 83 01", "T 83 04000000000000"}));
}

TEST_F(CommandTest, DestructorLeavesOldFirmwareAlone) {
    port.AddDevice(3, 212);
    Open(3).reset();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(CommandTest, ResetHoldsTheMutexFor100Ms) {
    port.AddDevice(3, 216);
    ProjectorPtr projector = Open(3);
    const std::uint64_t start = clock.NowMs();
    EXPECT_TRUE(projector->Reset());
    // The manual clock moves by exactly the wait inside Reset. Neither Reset nor Stop polls first,
    // so both also go out to a device that is not ready.
    EXPECT_EQ(clock.NowMs() - start, 100u);
    EXPECT_TRUE(projector->Stop());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"T 83 FF", "T 83 00"}));
    EXPECT_TRUE(port.ViolationTexts().empty());
}

TEST_F(CommandTest, BusyMutexSendsNothing) {
    port.AddDevice(3, 216);
    ProjectorPtr projector = Open(3);
    std::promise<void> taken;
    std::promise<void> done;
    // A Windows mutex can be taken again by the thread that owns it, so another thread has to hold
    // it for Stop to time out. The same thread must also release it.
    std::thread holder([&] {
        WaitForSingleObject(port.GetMutex()->GetHandle(), 0);
        taken.set_value();
        done.get_future().wait();
        ReleaseMutex(port.GetMutex()->GetHandle());
    });
    // Waits until the other thread owns the mutex; otherwise Stop could get it first.
    taken.get_future().wait();
    SetLastError(0);
    EXPECT_FALSE(projector->Stop());
    EXPECT_EQ(GetLastError(), WAIT_TIMEOUT);
    // Has to come before the join, since the holder waits for this promise and would never end.
    done.set_value();
    holder.join();
    EXPECT_TRUE(Calls().empty());
}

// Newer encoding, the lit points (0, 0) and (1000, 0) closed by two dark points, time word 68,
// durations 99 and 50.
constexpr BYTE kFrame[] = {0x31, 0x00, 0x1E, 0x00, 0x00, 0x44, 0x00, 0x7E, 0x00, 0x00, 0x00,
                           0x1F, 0x00, 0x00, 0x63, 0x03, 0xE8, 0x1F, 0x00, 0x00, 0x32, 0x03,
                           0xE8, 0x00, 0x00, 0x00, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x32};

TEST_F(CommandTest, FramesAreAcknowledged) {
    port.AddDevice(3, 216);
    ProjectorPtr projector = Open(3);
    EXPECT_TRUE(projector->SendFrame(kFrame));
    std::vector<Sim::Projector::PortCall> calls;
    for (const Sim::Projector::PortEvent& event : port.TakeEvents()) {
        // Asking for the mutex is logged as a call too and is left out, so that the indices below
        // count bus traffic and decoding.
        if (event.call && event.call->call != "GetMutex") {
            calls.push_back(*event.call);
        }
    }
    ASSERT_EQ(calls.size(), 4u); // the poll and its decode, the frame and its decode
    EXPECT_EQ(calls[2].timeoutMs, 1000u);
    EXPECT_EQ(calls[2].sent, std::vector<BYTE>(std::begin(kFrame), std::end(kFrame)));
    // The mutex is given up before the frame's reply is decoded, so the bus is free again by then.
    EXPECT_FALSE(calls[3].mutexHeld);

    port.NotReady(3, 1);
    // One not-ready answer is enough to fail a frame. The list below shows a single poll for it,
    // unlike identification, which tries five times.
    EXPECT_FALSE(projector->SendFrame(kFrame));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    port.Fault(3, FaultKind::Refused, FaultTarget{false, 0x31}, 1);
    EXPECT_FALSE(projector->SendFrame(kFrame));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    // Ten bytes cut the frame off in the middle of its points. This call and the null trajectory
    // are refused without any bus traffic.
    EXPECT_FALSE(projector->SendFrame(std::span(kFrame).first(10)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(projector->Project(nullptr, 50));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "T 83 01", "T 83 01",
                           "T 83 " + Hex(std::vector<BYTE>(std::begin(kFrame), std::end(kFrame)))}));
    EXPECT_TRUE(port.ViolationTexts().empty());
}

} // namespace
} // namespace Quorix::Device
