/*
 * Checks the scanner API's own plumbing without a scanner: the answers of ApiManager when no
 * backend is installed, the order and lifetime rules of VXevent, and the shape check of
 * FloatArray. The lifetime test runs a raise on a second thread and holds its handler at a known
 * point while the main thread removes it.
 */
#include "platform/vxelements/ApiManager.h"
#include "platform/vxelements/VXelementsException.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace VXelementsApi;

TEST(ApiManager, WithoutABackendTheSoftwareIsNotRunning) {
    EXPECT_FALSE(ApiManager::IsConnected());
    try {
        ApiManager::Connect();
        FAIL() << "Connect did not raise";
    } catch (const VXelementsException& e) {
        EXPECT_EQ(e.Message(), "VXelements is not running.");
    }
    EXPECT_THROW(ApiManager::GetVXelements(), VXelementsException);
}

TEST(VXevent, AddRemoveAndRaiseInOrder) {
    VXevent<int> event;
    std::vector<int> calls;
    const auto first = std::make_shared<const VXeventInvokerOf<int>>([&](int v) { calls.push_back(v); });
    const auto second = std::make_shared<const VXeventInvokerOf<int>>([&](int v) { calls.push_back(-v); });
    event.AddEvent(first);
    event.AddEvent(second);
    // Both handlers run in the order they were added, giving 3 and -3; after the removal only the
    // second is left and gives -4.
    event.Raise(3);
    event.RemoveEvent(first);
    event.RemoveEvent(first); // not added any more: nothing
    event.Raise(4);
    EXPECT_EQ(calls, (std::vector<int>{3, -3, -4}));
    EXPECT_EQ(event.Count(), 1u);
}

// A handler removed (and its last outside reference dropped) while a raise runs it finishes its
// call: the raise's snapshot keeps it alive.
TEST(VXevent, ARaiseKeepsItsInvokersAliveWhileTheyRun) {
    VXevent<> event;
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, release = false, finished = false;
    auto invoker = std::make_shared<const VXeventInvoker>([&] {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        // Waiting frees the mutex, so the main thread can go on while this handler is still in the
        // middle of its call.
        changed.wait(lock, [&] { return release; });
        finished = true;
    });
    event.AddEvent(invoker);
    std::thread raiser([&] { event.Raise(); });
    {
        std::unique_lock lock(mutex);
        // Goes on only once the handler has been entered; otherwise the removal could come before
        // the snapshot and the handler would not run at all.
        changed.wait(lock, [&] { return entered; });
    }
    // This does not block although the raise is still running, because handlers are called outside
    // the event's lock.
    event.RemoveEvent(invoker);
    invoker.reset();
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    // After the join the other thread is gone, so finished can be read without the mutex.
    raiser.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(event.Count(), 0u);
}

TEST(FloatArray, KnowsWhetherItsShapeMatchesItsValues) {
    EXPECT_TRUE(FloatArray(2, 3, {1, 2, 3, 4, 5, 6}).IsWellFormed());
    EXPECT_FALSE(FloatArray(3, 3, {1, 2, 3, 4, 5, 6}).IsWellFormed());
    // With no columns the row count must be 0 too, so one row of nothing is refused.
    EXPECT_FALSE(FloatArray(1, 0, {}).IsWellFormed());
    EXPECT_TRUE(FloatArray().IsWellFormed());
    // Row 1, column 2 is index 1 * 3 + 2 = 5, the sixth value.
    EXPECT_EQ(FloatArray(2, 3, {1, 2, 3, 4, 5, 6}).At(1, 2), 6.0f);
}

} // namespace
