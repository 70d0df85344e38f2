/*
 * Exercises windows, the message queue, timers and error codes through the Win32 calls themselves.
 * The fixture gives each window test a fresh window whose procedure records what it receives, and
 * empties the queue afterwards, since tests on the same thread share it. Timer tests run on a
 * manual clock, where waiting in GetMessageW moves the time on to the next timer, so exact tick
 * counts can be expected.
 */
#include "platform/win32/Clock.h"
#include "platform/win32/LastError.h"
#include "platform/win32/WinBase.h"
#include "platform/win32/WinUser.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace {

struct Seen {
    std::vector<std::pair<UINT, WPARAM>> messages;
};

// WM_CREATE brings the pointer given to CreateWindowExW, and the window keeps it as user data.
// Messages that come before it find no pointer and are not recorded, while WM_CREATE itself
// already is.
LRESULT recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    if (auto* seen = reinterpret_cast<Seen*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); seen != nullptr) {
        seen->messages.emplace_back(message, wParam);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WindowMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A static local runs the registration once for the process. A class name can't be
        // registered twice, so doing it for each test would fail from the second on.
        static const bool registered = [] {
            WNDCLASSW wc;
            wc.lpfnWndProc = recordingProc;
            wc.lpszClassName = u"RecordingWindow";
            return RegisterClassW(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        // The name is in lower case on purpose: class names are matched without regard to case.
        m_hwnd = CreateWindowExW(0, u"recordingwindow", u"Title", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr,
                                 nullptr, &m_seen);
        ASSERT_NE(m_hwnd, nullptr);
    }
    void TearDown() override {
        // A test may have destroyed the window itself.
        if (IsWindow(m_hwnd)) {
            DestroyWindow(m_hwnd);
        }
        MSG msg;
        // Takes out whatever a test left behind, which would otherwise be the first thing the next
        // test's GetMessageW returns.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    Seen m_seen;
    HWND m_hwnd = nullptr;
};

TEST_F(WindowMessageTest, WindowKeepsTextStateAndPointerSizedUserData) {
    EXPECT_EQ(reinterpret_cast<Seen*>(GetWindowLongPtrW(m_hwnd, GWLP_USERDATA)), &m_seen);
    WCHAR text[16];
    EXPECT_EQ(GetWindowTextW(m_hwnd, text, 16), 5);
    EXPECT_EQ(std::u16string(text), u"Title");
    EXPECT_EQ(GetWindowTextW(m_hwnd, text, 3), 2); // truncated to the capacity, terminator included
    EXPECT_EQ(std::u16string(text), u"Ti");
    EXPECT_FALSE(IsWindowVisible(m_hwnd));
    ShowWindow(m_hwnd, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(m_hwnd));
    // EnableWindow returns whether the window was disabled before, not whether the call worked, so
    // FALSE is right for a window that was enabled.
    EXPECT_EQ(EnableWindow(m_hwnd, FALSE), FALSE);
    EXPECT_FALSE(IsWindowEnabled(m_hwnd));
    EXPECT_NE(EnableWindow(m_hwnd, TRUE), FALSE); // it was disabled

    // For a child window the menu parameter carries the control id, here 77, which is why an
    // integer is cast to a handle.
    const HWND child =
        CreateWindowExW(0, u"Button", u"Go", WS_CHILD | WS_VISIBLE, 5, 5, 20, 10, m_hwnd,
                        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(77)), nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetDlgItem(m_hwnd, 77), child);
    EXPECT_EQ(GetDlgCtrlID(child), 77);
    EXPECT_EQ(GetParent(child), m_hwnd);
    WCHAR cls[32];
    GetClassNameW(child, cls, 32);
    EXPECT_EQ(std::u16string(cls), u"Button");

    // Destroying the parent takes the child with it, and WM_NCDESTROY is the last message the
    // procedure sees. After that the handle is invalid, so reading user data gives 0 and sets the
    // error.
    EXPECT_TRUE(DestroyWindow(m_hwnd));
    EXPECT_FALSE(IsWindow(m_hwnd));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(m_seen.messages.back().first, WM_NCDESTROY);
    EXPECT_EQ(GetWindowLongPtrW(m_hwnd, GWLP_USERDATA), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowMessageTest, UnknownClassAndChildWithoutParentFail) {
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_EQ(CreateWindowExW(0, u"Button", u"", WS_CHILD, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
}

TEST_F(WindowMessageTest, PostedMessagesComeInOrderBeforeTheQuitRequest) {
    // The quit request is made first but delivered last: it is a state of the queue, reported once
    // no posted message is left. Taking it with GetMessageW clears it, so the final peek finds
    // nothing.
    PostQuitMessage(3);
    PostMessageW(m_hwnd, WM_APP + 1, 10, 0);
    PostMessageW(m_hwnd, WM_APP + 2, 20, 0);
    MSG msg;
    // PM_NOREMOVE leaves the message in place, so the first GetMessageW below returns the same
    // one.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_APP + 1u);
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    DispatchMessageW(&msg);
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    DispatchMessageW(&msg);
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    // Looks at the last two entries only, as the messages of the window's creation come before
    // them.
    const std::vector<std::pair<UINT, WPARAM>> tail(m_seen.messages.end() - 2, m_seen.messages.end());
    EXPECT_EQ(tail, (std::vector<std::pair<UINT, WPARAM>>{{WM_APP + 1, 10}, {WM_APP + 2, 20}}));
}

TEST_F(WindowMessageTest, MessagesPostedFromAnotherThreadWakeTheQueue) {
    std::thread poster([hwnd = m_hwnd] { PostMessageW(hwnd, WM_APP, 5, 0); });
    MSG msg;
    // The post may come before this call or while it waits, and the test holds in both orders.
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    poster.join();
    EXPECT_EQ(msg.message, WM_APP);
    EXPECT_EQ(msg.hwnd, m_hwnd);
}

TEST_F(WindowMessageTest, TimersFireInOrderOnTheTestClock) {
    tvx::ManualClock clock(1000);
    tvx::ScopedClock scoped(clock);
    ASSERT_EQ(SetTimer(m_hwnd, 1, 100, nullptr), 1u);
    ASSERT_EQ(SetTimer(m_hwnd, 2, 250, nullptr), 2u);
    std::vector<std::pair<WPARAM, DWORD>> ticks;
    MSG msg;
    while (ticks.size() < 5 && GetMessageW(&msg, nullptr, 0, 0)) {
        ASSERT_EQ(msg.message, WM_TIMER);
        // The clock starts at 1000, so subtracting it gives the time since the timers were set.
        ticks.emplace_back(msg.wParam, GetTickCount() - 1000);
    }
    // Timer 1 is due at each 100 and timer 2 at 250, so the second falls between the ticks at 200
    // and 300.
    const std::vector<std::pair<WPARAM, DWORD>> expected{{1, 100}, {1, 200}, {2, 250}, {1, 300}, {1, 400}};
    EXPECT_EQ(ticks, expected);
    EXPECT_TRUE(KillTimer(m_hwnd, 1));
    EXPECT_FALSE(KillTimer(m_hwnd, 1));
    // With timer 1 gone, the next event is the second tick of timer 2, at 2 * 250 = 500.
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_EQ(GetTickCount() - 1000, 500u);
    DestroyWindow(m_hwnd); // a destroyed window's timers end with it
    EXPECT_FALSE(KillTimer(m_hwnd, 2));
}

// A timer procedure has no parameter for the caller's own data, so the count is global and the
// test sets it to 0 first.
int g_procTicks = 0;
void countTick(HWND, UINT message, UINT_PTR, DWORD) {
    g_procTicks += message == WM_TIMER ? 1 : 0;
}

TEST_F(WindowMessageTest, FilteredGetMessageWaitsPastMessagesItDoesNotWant) {
    tvx::ManualClock clock;
    tvx::ScopedClock scoped(clock);
    PostMessageW(nullptr, WM_APP, 0, 0); // a thread message the filter below does not take
    SetTimer(m_hwnd, 9, 50, nullptr);
    MSG msg;
    // The filter passes over the waiting thread message and waits for the timer, which moves the
    // clock to 50. The message is not lost: the unfiltered peek below still finds it.
    ASSERT_EQ(GetMessageW(&msg, m_hwnd, 0, 0), TRUE);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(GetTickCount(), 50u);
    KillTimer(m_hwnd, 9);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP);
}

TEST_F(WindowMessageTest, TimerProcedureRunsFromDispatch) {
    tvx::ManualClock clock;
    tvx::ScopedClock scoped(clock);
    g_procTicks = 0;
    // Without a window the system chooses the id, so the returned value is the one that KillTimer
    // needs.
    const UINT_PTR id = SetTimer(nullptr, 0, 30, countTick);
    ASSERT_NE(id, 0u);
    // Stops 1 ms short of the 30 ms to show that the timer is not early. The next step reaches it
    // exactly.
    clock.Advance(29);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    clock.Advance(1);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageW(&msg);
    EXPECT_EQ(g_procTicks, 1);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST(ClockTest, SleepMovesTheManualClock) {
    tvx::ManualClock clock(5);
    tvx::ScopedClock scoped(clock);
    Sleep(1500);
    EXPECT_EQ(GetTickCount(), 1505u);
    EXPECT_EQ(GetTickCount64(), 1505u);
}

TEST(MulDivTest, RoundsHalfAwayFromZeroAndRejectsOverflow) {
    struct Case {
        int number, numerator, denominator, expected;
    };
    // 9 * 72 / 96 = 6.75 gives 7, 261 * 6 / 4 = 391.5 gives 392 and -2.5 gives -3. Division by
    // zero and a result too large for an int give -1. In the last case only the product exceeds an
    // int, and the quotient fits, so the product must be formed in a wider type.
    const Case cases[] = {
        {9, 72, 96, 7}, {-12, 72, 96, -9}, {261, 6, 4, 392},       {5, 1, 2, 3},
        {-5, 1, 2, -3}, {7, 1, 0, -1},     {0x7FFFFFFF, 2, 1, -1}, {0x7FFFFFFF, 2, 2, 0x7FFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " * " << c.numerator << " / " << c.denominator);
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
    }
}

TEST(LastErrorTest, IsPerThreadAndMapsErrno) {
    SetLastError(ERROR_SHARING_VIOLATION);
    // Starts at a value other than ERROR_SUCCESS, so the check below shows that the thread really
    // wrote its own, untouched error.
    DWORD other = 1;
    std::thread([&] { other = GetLastError(); }).join();
    EXPECT_EQ(other, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), 32u);
    EXPECT_EQ(tvx::ErrorFromErrno(ENOENT), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(tvx::WsaErrorFromErrno(ECONNREFUSED), 10061);
    EXPECT_EQ(tvx::WsaErrorFromErrno(EWOULDBLOCK), 10035);
}

TEST(LastErrorTest, SystemTextsOfErrorCodes) {
    WCHAR buffer[128];
    // The returned length counts the closing line break but not the terminator: 75 + 2 = 77.
    ASSERT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 10061, 0,
                             buffer, 128, nullptr),
              77u);
    EXPECT_EQ(std::u16string(buffer),
              u"No connection could be made because the target machine actively refused it.\r\n");
    WCHAR* allocated = nullptr;
    // With the allocate flag the buffer argument is the address of a pointer to fill, hence the
    // cast. The caller then owns the text and frees it with LocalFree.
    ASSERT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, 32, 0,
                             reinterpret_cast<LPWSTR>(&allocated), 0, nullptr),
              81u);
    EXPECT_EQ(std::u16string(allocated),
              u"The process cannot access the file because it is being used by another process.\r\n");
    LocalFree(allocated);
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 12345, 0, buffer, 128, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
}

TEST(WordMacrosTest, SplitAndJoinWords) {
    EXPECT_EQ(LOWORD(0x12345678u), 0x5678);
    EXPECT_EQ(HIWORD(0x12345678u), 0x1234);
    EXPECT_EQ(MAKELONG(0x5678, 0x1234), 0x12345678);
    // The low word comes first: 1102 is 0x044E, and 0x0300 goes into the upper half.
    EXPECT_EQ(MAKEWPARAM(1102, 0x0300), 0x0300044Eu);
    EXPECT_EQ(sizeof(LPARAM), sizeof(void*));
}

} // namespace
