/*
 * Tests the form's recorded properties and the way of a task from BeginInvoke or Post to the
 * form's thread. The test's own thread creates the form, so queued tasks wait until the test pumps
 * messages. That lets a test look at the queue before anything has run.
 */
#include "platform/dotnet/Form.h"
#include "platform/dotnet/Container.h"
#include "platform/dotnet/Debug.h"
#include "platform/dotnet/Exception.h"
#include "platform/win32/Clock.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/testing/PumpMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using System::Windows::Forms::Form;
using System::Windows::Forms::InvokeQueue;

TEST(Form, RecordsItsPropertiesAndStaysHidden) {
    Form form;
    form.SetSize({300, 300});
    form.SetText("Events");
    form.SetPadding({0});
    form.SetAutoScaleMode(System::Windows::Forms::AutoScaleMode::Font);
    form.Activate();
    EXPECT_EQ(form.GetSize().Width, 300);
    EXPECT_EQ(form.GetText(), "Events");
    EXPECT_EQ(form.GetAutoScaleMode(), System::Windows::Forms::AutoScaleMode::Font);
    EXPECT_EQ(form.Activations(), 1);
    // Activate has only counted; neither the recorded flag nor the window itself became visible.
    EXPECT_FALSE(form.GetVisible());
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    EXPECT_FALSE(form.InvokeRequired());
    System::ComponentModel::Container components;
    components.Dispose();
    EXPECT_TRUE(components.IsDisposed());
    EXPECT_EQ(System::Exception("lost").Message(), "lost");
}

// Tasks from other threads run on the form's thread, in the order they were queued, whatever
// message loop runs there; on a manual clock the loop waits for them instead of giving up.
TEST(Form, BeginInvokeRunsTasksOnTheFormsThreadInOrder) {
    tvx::ManualClock clock;
    const tvx::ScopedClock scoped(clock);
    Form form;
    const std::thread::id formThread = std::this_thread::get_id();
    std::vector<int> order;
    bool allOnFormThread = true;
    std::vector<std::thread> posters;
    const std::shared_ptr<InvokeQueue> queue = form.GetInvokeQueue();
    posters.emplace_back([&, queue] {
        for (int i = 0; i < 100; ++i) {
            // The number is copied into each task, because the loop variable has moved on by the
            // time the task runs.
            queue->Post([&, i] {
                // Tasks and the loop below share the form's thread, so these variables need no
                // lock.
                allOnFormThread = allOnFormThread && std::this_thread::get_id() == formThread;
                order.push_back(i);
            });
        }
    });
    // Counts results and not messages, since one message can stand for many tasks and a single
    // dispatch may run several.
    while (order.size() < 100) {
        MSG msg;
        ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
        DispatchMessageW(&msg);
    }
    posters.front().join();
    EXPECT_TRUE(allOnFormThread);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[i], i);
    }
    // Pending also counts a running task; it is 0 here because the dispatch that ran the last one
    // has returned.
    EXPECT_EQ(queue->Pending(), 0u);
}

// Disposing drops what waits and refuses later posts; a poster that still holds the queue after the
// form is gone touches nothing freed.
TEST(Form, DisposeDropsQueuedTasksAndLatePosts) {
    int ran = 0;
    std::shared_ptr<InvokeQueue> queue;
    {
        Form form;
        queue = form.GetInvokeQueue();
        EXPECT_TRUE(form.BeginInvoke([&] { ++ran; }));
        // No message has been pumped yet, so the task is still waiting when the form is disposed.
        EXPECT_EQ(queue->Pending(), 1u);
        form.Dispose();
        EXPECT_TRUE(form.IsDisposed());
        EXPECT_FALSE(form.BeginInvoke([&] { ++ran; }));
    }
    std::thread late([queue, &ran] { EXPECT_FALSE(queue->Post([&ran] { ++ran; })); });
    late.join();
    EXPECT_TRUE(queue->IsClosed());
    EXPECT_EQ(queue->Pending(), 0u);
    // The condition never holds; what matters is the count afterwards, which shows that neither
    // the dropped task nor the refused ones ran.
    tvx::testing::PumpUntil([] { return false; }, std::chrono::milliseconds(0));
    EXPECT_EQ(ran, 0);
}

TEST(Form, ATaskThatThrowsLeavesOneDebugLineAndTheNextRuns) {
    std::vector<std::string> lines;
    System::Diagnostics::Debug::SetListener([&](const std::string& line) { lines.push_back(line); });
    Form form;
    bool next = false;
    // Both tasks are queued before any pumping. Drain catches the exception around the single
    // task, so its loop goes on to the second.
    form.BeginInvoke([] { throw System::Exception("bad task"); });
    form.BeginInvoke([&] { next = true; });
    EXPECT_TRUE(tvx::testing::PumpUntil([&] { return next; }));
    // The listener refers to the local vector and must be removed before the vector goes.
    System::Diagnostics::Debug::SetListener({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("bad task"), std::string::npos);
}

} // namespace
