#include "projector/device/tests/ProjectorFixture.h"

#include <array>
#include <map>
#include <thread>

namespace Quorix::Device {
namespace {

// A clock that stands still: a thread waiting for the bus mutex blocks until the mutex is released
// (the holder always releases it), however often the other thread takes it meanwhile, and the
// waits of Reset take no time.
class WaitingClock final : public tvx::ManualClock {
public:
    void SleepMs(DWORD) override {}
    int RealWaitMs(std::uint64_t) override { return 600000; }
};

// Newer encoding, one lit point, time word 1, duration 1.
constexpr BYTE kSharedFrame[] = {0x31, 0x00, 0x0C, 0x00, 0x00, 0x01, 0x00, 0xDF,
                                 0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x01};
constexpr int kRounds = 500;
// Bus calls of one round's operations at firmware 216: status; identification; tracking state;
// start tracking; watchdog; frame; reset.
constexpr std::array<int, 7> kCallsPerOperation{1, 2, 2, 2, 2, 2, 1};

void RunRounds(CProjector& projector, int& failures) {
    for (int round = 0; round < kRounds; ++round) {
        const auto status = Own(projector.GetStatus());
        const auto info = Own(projector.GetInfo(FALSE));
        const auto point = Own(projector.GetTrackingPoint());
        const bool tracked = point != nullptr && projector.StartTracking(point.get());
        const bool all = status && info && tracked && projector.WriteControlValue(1000) &&
                         projector.SendFrame(kSharedFrame) && projector.Reset();
        failures += all ? 0 : 1;
    }
}

// True when every operation's bus calls follow each other with no other thread's call between.
bool OperationsStayWhole(const std::vector<Sim::Projector::PortEvent>& events) {
    struct Progress {
        std::size_t operation = 0;
        int left = 0;
    };
    std::map<unsigned, Progress> threads;
    unsigned previous = 0;
    for (const Sim::Projector::PortEvent& event : events) {
        if (!event.call || event.call->call != "Transact") {
            continue;
        }
        Progress& progress = threads[event.thread];
        if (progress.left == 0) {
            progress.left = kCallsPerOperation[progress.operation];
            progress.operation = (progress.operation + 1) % kCallsPerOperation.size();
        } else if (event.thread != previous) {
            return false;
        }
        --progress.left;
        previous = event.thread;
    }
    return true;
}

TEST(ConcurrencyTest, TwoThreadsShareOneBus) {
    WaitingClock clock;
    const tvx::ScopedClock scopedClock(clock);
    Sim::Projector::SimulatedPort port(clock);
    port.AddDevice(1, 216);
    port.AddDevice(2, 216);
    for (const BYTE second : {BYTE{2}, BYTE{1}}) {
        ProjectorPtr a(new CProjector(port, 1));
        ProjectorPtr b(new CProjector(port, second));
        ASSERT_TRUE(a->Identify());
        ASSERT_TRUE(b->Identify());
        port.TakeEvents();
        int failuresA = 0;
        int failuresB = 0;
        std::thread threadA([&] { RunRounds(*a, failuresA); });
        std::thread threadB([&] { RunRounds(*b, failuresB); });
        threadA.join();
        threadB.join();
        EXPECT_EQ(failuresA, 0);
        EXPECT_EQ(failuresB, 0);
        EXPECT_TRUE(OperationsStayWhole(port.TakeEvents()));
        a.reset();
        b.reset();
    }
    EXPECT_TRUE(port.ViolationTexts().empty());
}

} // namespace
} // namespace Quorix::Device
