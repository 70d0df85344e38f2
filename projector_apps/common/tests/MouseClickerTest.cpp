/*
 * Sends mouse messages to a clicker control and reads what it posts to its target window. The
 * point arrives packed in wParam, x in the low word and y in the high word, while lParam stays 0.
 * Without a target nothing is posted.
 */
#include "platform/mfc/CRect.h"
#include "platform/win32/WinUser.h"
#include "projector_apps/common/MouseClicker_Static.h"

#include <gtest/gtest.h>

namespace {

TEST(MouseClicker, PostsEachMouseMessageWithThePointInWParam) {
    CWnd target;
    ASSERT_TRUE(target.Attach(CreateWindowExW(0, u"Static", u"Target", WS_POPUP, 0, 0, 400, 300, nullptr,
                                              nullptr, nullptr, nullptr)));
    MouseClicker_Static clicker;
    ASSERT_TRUE(clicker.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &target, 1034));
    clicker.Target = &target;
    struct Case {
        UINT mouse;
        int x, y;
        UINT posted;
        WPARAM wParam;
    };
    // For example, x = 299 is 0x012B and y = 1 is 0x0001, which gives 0x0001012B. With x = -1 the
    // low word is 0xFFFF, and its sign must not spill into y.
    const Case cases[] = {
        {WM_MOUSEMOVE, 5, 7, 0x0400, 0x00070005},   {WM_LBUTTONDOWN, 0, 0, 0x0401, 0},
        {WM_LBUTTONUP, 299, 1, 0x0402, 0x0001012B}, {WM_RBUTTONDOWN, 1, 199, 0x0403, 0x00C70001},
        {WM_RBUTTONUP, 12, 34, 0x0404, 0x0022000C}, {WM_LBUTTONDBLCLK, 256, 256, 0x002A, 0x01000100},
        {WM_MOUSEMOVE, -1, 3, 0x0400, 0x0003FFFF}, // a point left of the control keeps y intact
    };
    for (const Case& c : cases) {
        SendMessageW(clicker.GetSafeHwnd(), c.mouse, 0, MAKELPARAM(c.x, c.y));
        MSG msg{};
        // The message is removed as it is read, so the next case cannot find this one.
        ASSERT_TRUE(PeekMessageW(&msg, target.GetSafeHwnd(), 0, 0, PM_REMOVE)) << c.mouse;
        EXPECT_EQ(msg.message, c.posted);
        EXPECT_EQ(msg.wParam, c.wParam) << c.mouse;
        EXPECT_EQ(msg.lParam, 0);
    }
    MSG msg{};
    // The target's queue is empty by now, so a message found after this click could only come from
    // the clicker.
    clicker.Target = nullptr;
    SendMessageW(clicker.GetSafeHwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    EXPECT_FALSE(PeekMessageW(&msg, target.GetSafeHwnd(), 0, 0, PM_REMOVE));
    // The control is a child of the target window and goes first.
    clicker.DestroyWindow();
    target.DestroyWindow();
}

} // namespace
