/*
 * Drives the scanner directly and, where connecting matters, through ApiManager with a
 * ScopedApiBackend. Tests in inline mode read their results right after the raise, because the
 * handler has already run on the same thread. The others call WaitIdle before they read final
 * counts, and their handlers share data with the test only through atomics or a mutex.
 */
#include "sim/vxscanner/VXScanner.h"
#include "platform/vxelements/VXelementsException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace tvx::sim;
using namespace VXelementsApi;
using std::chrono::seconds;

// Upper limit for WaitHeld and WaitIdle; a wait that reports failure ends the test through
// ASSERT_TRUE.
constexpr Millis kBound = std::chrono::minutes(1);

TEST(VXScanner, ConnectsWhenRunningAndFailsOnRequest) {
    VXScanner scanner;
    const ScopedApiBackend backend(scanner);
    scanner.SetRunning(false);
    EXPECT_THROW(ApiManager::Connect(), VXelementsException);
    scanner.SetRunning(true);
    // The software runs again by now, so the next failure can only come from the fault, and the
    // message check confirms it.
    scanner.SetFault("Connect", "licence expired");
    try {
        ApiManager::Connect();
        FAIL();
    } catch (const VXelementsException& e) {
        EXPECT_EQ(e.Message(), "licence expired");
    }
    scanner.ClearFaults();
    ApiManager::Connect();
    EXPECT_TRUE(ApiManager::IsConnected());
    // The cast is needed because each interface is a separate base of the scanner, with an address
    // of its own.
    EXPECT_EQ(&ApiManager::GetVXelements().GetVXprobe(), static_cast<IVXprobe*>(&scanner));
    const std::vector<ApiCall> calls = scanner.Calls();
    ASSERT_FALSE(calls.empty());
    // This first entry is the Connect that was refused while the software was not running: failed
    // calls are logged as well.
    EXPECT_EQ(calls.front().call, "Connect");
    EXPECT_EQ(calls.front().thread, std::this_thread::get_id());
}

TEST(VXScanner, ProbeReadingsByState) {
    VXScanner scanner({DispatchMode::inlineCall});
    scanner.SetProbe("HP-6", 6.0f);
    EXPECT_EQ(scanner.GetActiveProbe()->GetName(), "HP-6");
    EXPECT_EQ(scanner.GetActiveProbe()->GetDiameter(), 6.0f);
    scanner.SetProbeState(ProbeState::apiException);
    EXPECT_THROW(scanner.GetActiveProbe(), VXelementsException);
    scanner.SetProbeState(ProbeState::otherException);
    EXPECT_THROW(scanner.GetActiveProbe(), std::runtime_error);
    scanner.SetProbeState(ProbeState::none);
    EXPECT_EQ(scanner.GetActiveProbe(), nullptr);
    // The mode comes back as the same number after its trip through the enum type, with no range
    // check on the way.
    scanner.SetReferencing(17, 12, 9);
    EXPECT_EQ(static_cast<int>(scanner.GetReferencingMode()), 17);
}

// Which threads the handlers run on, per dispatch mode.
TEST(VXScanner, DispatchModesChooseTheHandlersThreads) {
    struct Case {
        const char* name;
        DispatchConfig config;
        bool callerThread;
        std::size_t maxThreads;
    };
    // The thread counts are upper limits: a pool of 4 may serve all 200 raises with fewer threads,
    // and the id of a finished thread may be used again.
    const Case cases[] = {
        {"inline", {DispatchMode::inlineCall}, true, 1},
        {"api thread", {DispatchMode::apiThread}, false, 1},
        {"pool of 4", {DispatchMode::pool, 4}, false, 4},
        {"thread per raise", {DispatchMode::perRaise}, false, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VXScanner scanner(c.config);
        std::mutex mutex;
        std::set<std::thread::id> threads;
        int calls = 0;
        const auto invoker = std::make_shared<const VXeventInvoker>([&] {
            // In the pool and thread-per-raise modes handlers can overlap, so the set and the
            // counter need the lock.
            const std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
            ++calls;
        });
        scanner.ValidateButtonClickedEvent.AddEvent(invoker);
        for (int i = 0; i < 200; ++i) {
            ASSERT_TRUE(scanner.Raise(PlainEvent::validateButtonClicked));
        }
        ASSERT_TRUE(scanner.WaitIdle(kBound));
        const std::lock_guard lock(mutex);
        EXPECT_EQ(calls, 200);
        EXPECT_LE(threads.size(), c.maxThreads);
        // Tests both directions: inline handlers must have run on this thread, and in the other
        // modes none may have.
        EXPECT_EQ(threads.count(std::this_thread::get_id()) == 1, c.callerThread);
    }
}

// A held raise has its snapshot: a handler removed meanwhile still runs once released.
TEST(VXScanner, HoldNextDispatchHoldsAfterTheSnapshot) {
    VXScanner scanner;
    std::atomic<int> moves = 0;
    const auto invoker = std::make_shared<const VXeventInvoker>([&] { ++moves; });
    scanner.ProbePositionChangedEvent.AddEvent(invoker);
    // Set before Move so that this raise is the one held. WaitHeld then shows that the snapshot
    // has been taken, as the job reaches the hold point only afterwards. Without that wait,
    // RemoveEvent could come before the snapshot and the handler would not run at all.
    scanner.HoldNextDispatch();
    ASSERT_TRUE(scanner.Move({254, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(scanner.WaitHeld(kBound));
    scanner.ProbePositionChangedEvent.RemoveEvent(invoker);
    EXPECT_EQ(moves.load(), 0);
    scanner.ReleaseHold();
    ASSERT_TRUE(scanner.WaitIdle(kBound));
    EXPECT_EQ(moves.load(), 1);
    // Move stores the pose itself before it raises, so this value does not depend on the handler.
    EXPECT_EQ(scanner.GetCurrentProbePosition().X, 254.0f);
}

TEST(VXScanner, ArgumentsOfTheMeasurementEvents) {
    VXScanner scanner({DispatchMode::inlineCall});
    // Plain variables are enough here, since inline dispatch runs the handlers on this thread
    // before Measure returns.
    Point3dFloat position, direction;
    std::size_t rows = 0;
    scanner.SingleProbingMeasurementEvent.AddEvent(
        std::make_shared<const SingleProbingMeasurementEventInvoker>(
            [&](Point3dFloat p, Point3dFloat d, MeasureMode) {
                position = p;
                direction = d;
            }));
    scanner.MultipleProbingMeasurementsEvent.AddEvent(
        std::make_shared<const MultipleProbingMeasurementsEventInvoker>(
            [&](std::shared_ptr<const FloatArray> p, std::shared_ptr<const FloatArray> d, MeasureMode) {
                // Falls to 0 when the arrays differ in length or the positions are not three
                // columns wide, so the one check for 4 covers the shape too.
                rows = p->Rows() == d->Rows() && p->Columns() == 3 ? p->Rows() : 0;
            }));
    scanner.Measure({1, 2, 3}, {0, 0, -1});
    scanner.MeasureMultiple(4);
    EXPECT_EQ(position.Y, 2.0f);
    EXPECT_EQ(direction.Z, -1.0f);
    EXPECT_EQ(rows, 4u);
}

TEST(VXScanner, ADroppedConnectionDisconnectsOnceAndRefusesLaterRaises) {
    VXScanner scanner;
    const ScopedApiBackend backend(scanner);
    ApiManager::Connect();
    std::atomic<int> disconnected = 0;
    const auto invoker = std::make_shared<const ApiManager::EventHandler>([&] { ++disconnected; });
    ApiManager::Disconnected().AddEvent(invoker);
    EXPECT_TRUE(scanner.DropConnection());
    EXPECT_FALSE(scanner.DropConnection());
    // Holds without waiting for the dispatcher, because the connection flag changes before the
    // event is submitted.
    EXPECT_FALSE(ApiManager::IsConnected());
    EXPECT_FALSE(scanner.Raise(PlainEvent::scanChanged));
    EXPECT_FALSE(scanner.Move({1, 0, 0}, {0, 0, 1}));
    // The handler stays registered until the job has finished; removed earlier, it could miss the
    // snapshot and leave the count at 0. It must be removed before the test ends because it refers
    // to a local counter.
    ASSERT_TRUE(scanner.WaitIdle(kBound));
    ApiManager::Disconnected().RemoveEvent(invoker);
    EXPECT_EQ(disconnected.load(), 1);
    EXPECT_THROW(ApiManager::Connect(), VXelementsException);
}

} // namespace
