/*
 * Runs real dialogs from the test resources and compares, byte for byte, what a TerminalView
 * writes to a recording terminal. The view is created before the dialog and is never told of it by
 * the test. A posted chain of messages moves the dialog from opening through its work to its end,
 * and a manual clock decides how long that seems to take. DialogStatusLine is also checked alone,
 * without a view.
 */
#include "platform/win32/TerminalView.h"
#include "platform/win32/Clock.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/tests/TestResources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A terminal of a given width that keeps what is written to it.
class RecordingTerminal : public tvx::Terminal {
public:
    explicit RecordingTerminal(std::size_t columns, bool terminal = true)
        : m_columns(columns), m_terminal(terminal) {}
    bool IsTerminal() override { return m_terminal; }
    std::size_t Columns() override { return m_columns; }
    void Write(std::string_view text) override { written += text; }

    std::string written;

private:
    std::size_t m_columns;
    bool m_terminal;
};

// The status dialog's work: set up when it opens, then counted to its end `elapsedMs` later on the test
// clock, then closed; a view to end may be ended just before the dialog closes.
struct Work {
    tvx::ManualClock& clock;
    std::uint64_t elapsedMs;
    // Null leaves the view alone. Otherwise the dialog procedure resets it while the dialog is
    // still open.
    std::optional<tvx::TerminalView>* viewToEnd = nullptr;
};

// Set by WM_INITDIALOG, the message that carries the pointer, and read by the later steps. The
// Work must outlive the modal call, as it does in runStatusDialog.
Work* g_work = nullptr;

// Plays the dialog's life in three steps, each posting the next. Posting returns to the modal loop
// between the steps, which lets the view show the state at 45% before the work moves it to 100%.
INT_PTR CALLBACK workProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        g_work = reinterpret_cast<Work*>(lParam);
        SetDlgItemTextW(dialog, IDC_CLIENT, u"Client address: 127.0.0.1:5000");
        SendDlgItemMessageW(dialog, IDC_PROGRESS, PBM_SETPOS, 45, 0);
        PostMessageW(dialog, WM_APP, 0, 0);
        return TRUE;
    }
    if (message == WM_APP) {
        // The clock moves only here, so the elapsed time in the final line is exactly this value.
        g_work->clock.Advance(g_work->elapsedMs);
        SetDlgItemTextW(dialog, IDC_VALID, u"1234567");
        SendDlgItemMessageW(dialog, IDC_PROGRESS, PBM_SETPOS, 100, 0);
        PostMessageW(dialog, WM_APP + 1, 0, 0);
        return TRUE;
    }
    if (message == WM_APP + 1) {
        if (g_work->viewToEnd != nullptr) {
            g_work->viewToEnd->reset();
        }
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

void runStatusDialog(Work& work) {
    // ASSERT_EQ leaves only this helper on failure, and works here because the function returns
    // void.
    ASSERT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_STATUS), nullptr, workProc,
                              reinterpret_cast<LPARAM>(&work)),
              IDOK);
}

TEST(TerminalViewTest, StatusLineHoldsCaptionVisibleTextsLabelledCountersAndProgress) {
    const HWND dialog =
        CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_STATUS), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextW(dialog, IDC_CLIENT, u"Client address: 127.0.0.1:5000");
    SendDlgItemMessageW(dialog, IDC_PROGRESS, PBM_SETPOS, 45, 0);
    ShowWindow(GetDlgItem(dialog, IDC_FILE), SW_HIDE);
    ShowWindow(dialog, SW_SHOW); // hidden controls and buttons are not shown in the line
    // "Valid Points" stands beside the counter: it is the counter's label.
    EXPECT_EQ(tvx::DialogStatusLine(dialog, 200),
              "[Status] Client address: 127.0.0.1:5000 [####------] 45% valid 0");
    // The line fills the width exactly: 8 + 16 + 16 + 7 columns and three spaces make 50, with the
    // address cut from 30 to 16.
    EXPECT_EQ(tvx::DialogStatusLine(dialog, 50), "[Status] Client add\u2026:5000 [####------] 45% valid 0");
    DestroyWindow(dialog);
}

TEST(TerminalViewTest, FinalLineShowsTheElapsedTimeAndEndsTheLine) {
    tvx::ManualClock clock(5000);
    // Declared after the clock, so it is destroyed first and doesn't refer to a clock that is
    // gone.
    tvx::ScopedClock scoped(clock);
    RecordingTerminal terminal(81);
    {
        tvx::TerminalView view(terminal);
        Work work{clock, 12345};
        runStatusDialog(work);
    }
    // Each line starts with a carriage return to overwrite the last one, and ESC [K erases what a
    // longer line left behind. Only the final line ends in a newline. The second line takes 76
    // columns. The elapsed time adds 15, so the address gives up 11 to bring the line to 80, one
    // less than the terminal's 81.
    EXPECT_EQ(
        terminal.written,
        "\r[Status] Client address: 127.0.0.1:5000 File [####------] 45% valid 0\x1b[K"
        "\r[Status] Client address: 127.0.0.1:5000 File [##########] 100% valid 1234567\x1b[K"
        "\r[Status] Client addres\u2026:5000 File [##########] 100% valid 1234567 done in 12.3 s\x1b[K\n");
}

TEST(TerminalViewTest, ElapsedTimeInSecondsThenMinutes) {
    struct Case {
        std::uint64_t elapsedMs;
        const char* ending;
    };
    // 59960 ms rounds to 60.0 s and is therefore shown in minutes, not as "60.0 s". 125400 ms is 2
    // min and 5.4 s, shown as 05.
    const Case cases[] = {
        {0, " done in 0.0 s\x1b[K\n"},
        {12345, " done in 12.3 s\x1b[K\n"},
        {59960, " done in 1 min 00 s\x1b[K\n"},
        {125400, " done in 2 min 05 s\x1b[K\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsedMs);
        tvx::ManualClock clock;
        tvx::ScopedClock scoped(clock);
        RecordingTerminal terminal(200);
        tvx::TerminalView view(terminal);
        Work work{clock, c.elapsedMs};
        runStatusDialog(work);
        EXPECT_TRUE(terminal.written.ends_with(c.ending)) << terminal.written;
    }
}

TEST(TerminalViewTest, AViewThatEndsWhileItShowsALineEndsTheLine) {
    tvx::ManualClock clock;
    tvx::ScopedClock scoped(clock);
    RecordingTerminal terminal(81);
    RecordingTerminal redirected(81, false);
    // The optional lets the dialog procedure destroy the view in the middle of the run, before the
    // end of this scope.
    std::optional<tvx::TerminalView> view(std::in_place, terminal);
    const tvx::TerminalView unseen(redirected);
    Work work{clock, 500, &view};
    runStatusDialog(work);
    // The view was gone before the dialog closed, so there is no "done in" line, only the newline
    // that its end adds.
    EXPECT_EQ(terminal.written,
              "\r[Status] Client address: 127.0.0.1:5000 File [####------] 45% valid 0\x1b[K"
              "\r[Status] Client address: 127.0.0.1:5000 File [##########] 100% valid 1234567\x1b[K\n");
    EXPECT_EQ(redirected.written, ""); // without a terminal nothing is written
}

} // namespace
