/*
 * Creates a window that is never shown and follows its timer from SetTimer through GetMessageW,
 * DispatchMessageW and the message map into a vector of ids. A manual clock replaces real time,
 * and destroying the window sets a flag owned by the test.
 */
#include "platform/mfc/Afx.h"
#include "platform/win32/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A hidden window of the framework whose timer reaches its handler, as a timer wrapper's window does.
class CTimerWnd : public CWnd {
public:
    std::vector<UINT_PTR> ticks;
    bool* destroyed = nullptr;

protected:
    void OnTimer(UINT_PTR id) { ticks.push_back(id); }
    // Writes through the pointer unchecked, so destroyed must be set before the window can go.
    void PostNcDestroy() override { *destroyed = true; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTimerWnd, CWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(FrameworkWindowTest, HiddenWindowGetsItsTimerThroughTheMessageMap) {
    tvx::ManualClock clock;
    tvx::ScopedClock scoped(clock);
    bool destroyed = false;
    CTimerWnd wnd;
    wnd.destroyed = &destroyed;
    const RECT none{0, 0, 0, 0};
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "tvxE57TimerWrapperWnd", WS_POPUP, none, nullptr, 0));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    CString title;
    wnd.GetWindowText(title);
    EXPECT_EQ(title, "tvxE57TimerWrapperWnd");
    EXPECT_FALSE(wnd.IsWindowVisible());
    ASSERT_NE(wnd.SetTimer(2001, 300), 0u);
    for (int i = 0; i < 2; ++i) {
        MSG msg;
        ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(wnd.ticks, (std::vector<UINT_PTR>{2001, 2001}));
    // The test never moves the clock itself, so waiting in GetMessageW must advance it: 2 * 300 =
    // 600.
    EXPECT_EQ(GetTickCount(), 600u);
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
}

} // namespace
