#include "platform/win32/CrossThreadPosts.h"
#include "platform/win32/Clock.h"
#include "platform/win32/WinUser.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// On a manual clock, with no timer and no socket, a thread that expects posts from others waits
// for them instead of giving up; the post arrives whenever the other thread gets to it.
TEST(CrossThreadPosts, AManualClockWaitEndsWithAPostFromAnotherThread) {
    tvx::ManualClock clock;
    const tvx::ScopedClock scoped(clock);
    const HWND window =
        CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const tvx::ExpectPostsFromOtherThreads expecting;
    std::thread poster([window] { PostMessageW(window, WM_APP + 7, 42, 0); });
    MSG msg;
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    poster.join();
    EXPECT_EQ(msg.message, WM_APP + 7);
    EXPECT_EQ(msg.wParam, 42u);
    EXPECT_EQ(clock.NowMs(), 0u);
    DestroyWindow(window);
}

} // namespace
