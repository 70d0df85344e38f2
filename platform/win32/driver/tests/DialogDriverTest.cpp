/*
 * Runs modal dialogs under a DialogDriver that is fed a fixed list of steps, then checks what the
 * dialog procedures received, what the driver reported after each step and what DialogBoxParamW
 * returned. The procedures log into globals, since they are plain functions without a fixture
 * pointer. The fixture's run() clears those logs, builds the driver before the dialog opens, and
 * copies the failure count out before the driver goes out of scope. The clock is manual and starts
 * at 1000, so tick counts and report times are exact numbers.
 */
#include "platform/win32/driver/DialogDriver.h"
#include "platform/win32/Clock.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/driver/DialogChanges.h"
#include "platform/win32/driver/DialogStateJson.h"
#include "platform/win32/driver/tests/DriverTestResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The log of all three dialog procedures in the order things happened. Tests compare it whole, so
// an additional entry breaks them just as a missing one does.
std::vector<std::string> g_seen;
int g_ticks = 0;
// Off except in the minimize test, because size and paint entries would otherwise turn up in logs
// that other tests compare whole. run() does not reset it, so a test that sets it must clear it
// again.
bool g_watchSizeAndPaint = false;

// Ends with 7, a value that is neither IDOK nor IDCANCEL, so "nested 7" in the log can only come
// from this OK. IDCANCEL is not handled: Escape does not end this dialog, which the left-over test
// relies on.
INT_PTR CALLBACK innerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        g_seen.push_back("inner ok");
        EndDialog(dialog, 7);
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

INT_PTR CALLBACK outerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageW(dialog, IDC_CHOICE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"0"));
        SendDlgItemMessageW(dialog, IDC_CHOICE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"90"));
        SendDlgItemMessageW(dialog, IDC_CHOICE, CB_SETCURSEL, 0, 0);
        // The upper end of 20 is what a step asking for 30 is held to.
        SendDlgItemMessageW(dialog, IDC_SLIDER, TBM_SETRANGE, TRUE, MAKELPARAM(0, 20));
        // With the manual clock at 1000 the 50 ms timer falls due at 1050, 1100 and so on, but
        // only when a step lets time pass.
        SetTimer(dialog, 4660, 50, nullptr);
        return TRUE;
    case WM_TIMER:
        ++g_ticks;
        return TRUE;
    case WM_SIZE:
    case WM_PAINT:
        if (g_watchSizeAndPaint) {
            // For WM_SIZE wParam tells the kind of change: 1 is minimized and 0 is restored. The
            // suffix records whether the window was already iconic when the message came.
            g_seen.push_back((message == WM_SIZE ? "size " + std::to_string(wParam) : std::string("paint")) +
                             (IsIconic(dialog) ? " iconic" : ""));
        }
        // FALSE leaves the message to the default dialog handling, which for WM_PAINT also
        // validates the window; otherwise the paint message would keep coming.
        return FALSE;
    case WM_HSCROLL:
        // The low word is the scroll code (5 thumb track, 4 thumb position, 8 end of track) and
        // the high word the position, which is 0 for the end of track.
        g_seen.push_back("slide " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // The text is logged when the focus leaves the edit, not while it is typed. An edit left
        // without text logs "left " with nothing after it.
        if (id == IDC_NAME && code == EN_KILLFOCUS) {
            WCHAR text[32];
            GetDlgItemTextW(dialog, IDC_NAME, text, 32);
            // Each UTF-16 unit is narrowed to one char, so this log entry is right for ASCII text
            // only.
            g_seen.push_back("left " + std::string(text, text + std::char_traits<char16_t>::length(text)));
        } else if (id == IDC_NESTED) {
            // The call returns only after the inner dialog has ended, so "inner ok" is logged
            // before "nested 7". Until then the steps that follow reach the inner dialog from
            // inside this WM_COMMAND.
            g_seen.push_back("nested " + std::to_string(DialogBoxParamW(GetModuleHandleW(nullptr),
                                                                        MAKEINTRESOURCEW(IDD_INNER), dialog,
                                                                        innerProc, 0)));
        } else if (id == IDC_CHOICE && code == CBN_SELCHANGE) {
            g_seen.push_back("choice");
        } else if (id == IDOK || id == IDCANCEL) {
            g_seen.push_back(id == IDOK ? "ok" : "cancel");
            // The id must be the one given to SetTimer; no tick is counted after the dialog has
            // begun to end.
            KillTimer(dialog, 4660);
            EndDialog(dialog, id);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// The outer dialog whose "Apply" opens a file dialog.
INT_PTR CALLBACK browseProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_COMMAND) {
        return message == WM_INITDIALOG ? TRUE : FALSE;
    }
    const int id = LOWORD(wParam);
    if (id == IDC_APPLY) {
        WCHAR path[260] = {};
        OPENFILENAMEW request;
        request.hwndOwner = dialog;
        request.lpstrFile = path;
        request.nMaxFile = 260;
        // The file dialog runs inside the step that clicked Apply. The path is read only when the
        // call succeeds, since a cancelled dialog supplies no choice.
        g_seen.push_back(GetOpenFileNameW(&request) ? "open " + tvx::Utf16ToUtf8(path) : "open cancelled");
    } else if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id);
    }
    return TRUE;
}

// A copy of a driver report that can be compared as a whole. Cursors default to none, so an
// expected entry that leaves them out also claims that the step changed no cursor.
struct Seen {
    int step;
    std::string action;
    std::uint64_t t;
    std::string error;
    std::vector<std::string> cursors{};
    bool operator==(const Seen&) const = default;
};

// Holds one dialog run and its reports. The clock is declared before the scope that refers to it,
// so it is installed before the test body and outlives the scope on the way out.
class DialogDriverTest : public ::testing::Test {
protected:
    // Opens the outer dialog with the given procedure and returns its result once the steps, or
    // the Escape after them, have ended it. m_reports is not cleared here, so a test that calls
    // this more than once has to do that itself.
    INT_PTR run(std::vector<tvx::DialogDriver::Step> steps, DLGPROC proc = outerProc) {
        g_seen.clear();
        g_ticks = 0;
        tvx::DialogDriver driver(
            tvx::DialogDriver::FromSteps(std::move(steps)), [this](const tvx::DialogDriver::Report& r) {
                // Recorded before the hook runs, so the hook already finds the report it was
                // called for.
                m_reports.push_back(Seen{r.step, r.action, r.timeMs, r.error, r.cursors});
                if (m_onReport) {
                    m_onReport();
                }
            });
        // Lets the hook ask the driver for its open dialogs. The driver is local to this call, so
        // the pointer is reset before returning.
        m_driver = &driver;
        const INT_PTR result =
            DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_OUTER), nullptr, proc, 0);
        m_failures = driver.Failures();
        m_driver = nullptr;
        MSG quit; // a quit message that ended the loops is posted again for the thread's own loop
        // Left in the queue, the quit message would end the modal loop of the next run() on this
        // thread.
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        return result;
    }

    tvx::ManualClock m_clock{1000};
    tvx::ScopedClock m_scope{m_clock};
    tvx::DialogDriver* m_driver = nullptr;
    std::vector<Seen> m_reports;
    std::function<void()> m_onReport; // run inside each report
    int m_failures = 0;
};

// "click 14" opens the inner dialog, so "type 20 hi" and the first "ok" go there, while "@0" names
// the outer one, which is disabled for that time. A failed step does not stop the script: the last
// "ok" still runs after "frobnicate".
TEST_F(DialogDriverTest, StepsRunAsAPersonWouldAndReportWhatStoppedThem) {
    using D = tvx::DialogDriver;
    const INT_PTR result =
        run({D::Line("type 10 12,5 mm"), D::Line("click 11"), D::Line("click 12"), D::Line("type 13 x"),
             D::Line("click 99"), D::Line("wait 120"), D::Line("select 15 1"), D::Line("slide 17 30"),
             D::Line("click 14"), D::Line("@0 click 11"), D::Line("type 20 hi"), D::Line("ok"),
             D::Line("frobnicate"), D::Line("ok")});
    EXPECT_EQ(result, IDOK);
    // The five are steps 3, 4, 5, 10 and 13, those with an error text below.
    EXPECT_EQ(m_failures, 5);
    // "slide 17 30" is held to the range's end: the track and the drop both carry 20, then the end
    // of track carries 0.
    const std::vector<std::string> seen{"left 12,5 mm", "choice",   "slide 5 20", "slide 4 20",
                                        "slide 8 0",    "inner ok", "nested 7",   "ok"};
    EXPECT_EQ(g_seen, seen);
    EXPECT_EQ(g_ticks, 2); // at 1050 and 1100; the wait ended at 1120
    // Entry 0 is the report made before the first step. Only "wait 120" moves the clock, from 1000
    // to 1120; the other steps take no time.
    const std::vector<Seen> reports{
        {0, "", 1000, ""},
        {1, "type 10 12,5 mm", 1000, ""},
        {2, "click 11", 1000, ""},
        {3, "click 12", 1000, "control 12 is disabled"},
        {4, "type 13 x", 1000, "control 13 is read-only"},
        {5, "click 99", 1000, "control 99 does not exist"},
        {6, "wait 120", 1120, ""},
        {7, "select 15 1", 1120, ""},
        {8, "slide 17 30", 1120, ""},
        {9, "click 14", 1120, ""},
        {10, "@0 click 11", 1120, "the dialog is disabled"},
        {11, "type 20 hi", 1120, ""},
        {12, "ok", 1120, ""},
        {13, "frobnicate", 1120, "not understood: frobnicate"},
        {14, "ok", 1120, ""},
    };
    EXPECT_EQ(m_reports, reports);
}

TEST_F(DialogDriverTest, CallablesActOnTheInnermostDialogAndLeftOversGetEscape) {
    using D = tvx::DialogDriver;
    std::string state;
    // Opening the inner dialog is the last step, so it is still open when the steps run out and is
    // the first to get Escape. The callable's returned string is the step's error, and an empty
    // one means success.
    const INT_PTR result = run({D::Do("look",
                                      [&](tvx::driver::PersonActions& dialog) {
                                          state = tvx::DialogStateJson(dialog.Dialog());
                                          return dialog.Click(IDC_AUTO);
                                      }),
                                D::Line("click 14")});
    EXPECT_EQ(result, 0); // the inner dialog has no cancel, so a quit message ended both loops
    EXPECT_EQ(g_seen, (std::vector<std::string>{"left ", "nested 0"})); // the outer one was not ended
    EXPECT_EQ(m_failures, 0);
    // The fragments stop at each "rect", so the test does not depend on the layout's coordinates.
    EXPECT_NE(state.find(R"({"caption":"Outer","enabled":true,"focus":10,"rect":[)"), std::string::npos)
        << state;
    EXPECT_NE(state.find(R"({"id":15,"kind":"combo","text":"0","enabled":true,"visible":true,"rect":[)"),
              std::string::npos);
    EXPECT_NE(state.find(R"("items":["0","90"],"selected":0})"), std::string::npos);
    EXPECT_NE(state.find(R"("kind":"trackbar")"), std::string::npos);
    EXPECT_NE(state.find(R"("min":0,"max":20,"pos":0})"), std::string::npos);
    // The list has neither columns nor rows, and -1 stands for no selected row.
    EXPECT_NE(state.find(R"("columns":[],"rows":[],"top":0,"selected":-1})"), std::string::npos);
    EXPECT_NE(state.find(R"({"id":18,"kind":"checkbox","text":"Auto")"), std::string::npos);
    EXPECT_NE(state.find(R"("readonly":true})"), std::string::npos);
    EXPECT_NE(state.find(R"({"id":1,"kind":"button","text":"OK")"), std::string::npos);
}

TEST_F(DialogDriverTest, FileAnswersAndKeysFromTheScript) {
    using D = tvx::DialogDriver;
    // The answers live in a shared instance, so those left by an earlier test have to go first.
    tvx::MessageSink::Instance().SetFileDialogAnswers({});
    std::optional<std::string> first;
    const INT_PTR result = run({D::Line("file /tmp/a b.txt"), D::Line("file cancel"),
                                D::Do("answers",
                                      [&](tvx::driver::PersonActions&) {
                                          // The two "file" steps have run by now and queued their
                                          // answers in order: first the path with its blank
                                          // intact, then the cancel, which must come back without
                                          // a value.
                                          first = tvx::MessageSink::Instance().NextFileDialogAnswer();
                                          const bool second =
                                              tvx::MessageSink::Instance().NextFileDialogAnswer().has_value();
                                          return second ? std::string("cancel expected") : std::string();
                                      }),
                                D::Line("key escape")});
    EXPECT_EQ(first, std::optional<std::string>("/tmp/a b.txt"));
    EXPECT_EQ(m_failures, 0);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(g_seen.back(), "cancel");
}

// A file dialog takes the answer queued before the step that opens it, or else the line after
// that step when it is a file answer; without either it is cancelled and the next line stays a step.
TEST_F(DialogDriverTest, AFileAnswerBeforeOrAfterTheClickAnswersTheDialog) {
    using D = tvx::DialogDriver;
    struct Case {
        std::vector<std::string> lines;
        std::string seen;
        std::size_t reports;
    };
    // The start counts as one report. With the answer before the click all three lines are steps,
    // 1 + 3 = 4; after the click the line is used up by the file dialog, 1 + 2 = 3. A dialog
    // number before "file" makes no difference.
    const Case cases[] = {
        {{"file /tmp/a b.txt", "click 11", "ok"}, "open /tmp/a b.txt", 4},
        {{"click 11", "file /tmp/a b.txt", "ok"}, "open /tmp/a b.txt", 3},
        {{"click 11", "@0 file /tmp/a b.txt", "ok"}, "open /tmp/a b.txt", 3},
        {{"file cancel", "click 11", "ok"}, "open cancelled", 4},
        {{"click 11", "file cancel", "ok"}, "open cancelled", 3},
        {{"click 11", "ok"}, "open cancelled", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0] + " / " + c.lines[1]);
        // An answer left over from one case would be taken by the next.
        tvx::MessageSink::Instance().SetFileDialogAnswers({});
        m_reports.clear();
        std::vector<D::Step> steps;
        for (const std::string& line : c.lines) {
            steps.push_back(D::Line(line));
        }
        EXPECT_EQ(run(steps, browseProc), IDOK);
        EXPECT_EQ(m_failures, 0);
        EXPECT_EQ(g_seen, std::vector<std::string>{c.seen});
        EXPECT_EQ(m_reports.size(), c.reports); // the answering line is no step of its own
    }
}

// Read after each step, the dialogs show only what the step changed: the text typed, a dialog that
// opened (whole), one that closed.
TEST_F(DialogDriverTest, EachStepShowsOnlyWhatItChanged) {
    using D = tvx::DialogDriver;
    // Empty at the start, so the first comparison shows the outer dialog as opened.
    std::vector<tvx::DialogState> shown;
    std::vector<std::string> changes;
    // Runs inside each report, when m_driver is set. The comparison has to come before the new
    // state replaces the old one.
    m_onReport = [&] {
        std::vector<tvx::DialogState> now = tvx::ReadDialogStates(m_driver->Dialogs());
        changes.push_back(tvx::DialogChangesJson(shown, now));
        shown = std::move(now);
    };
    run({D::Line("type 10 abc"), D::Line("wait 10"), D::Line("click 14"), D::Line("ok"), D::Line("ok")});
    // Five steps and the report at the start.
    ASSERT_EQ(changes.size(), 6U);
    EXPECT_EQ(
        changes[0].rfind(R"([{"dialog":0,"opened":true,"caption":"Outer","enabled":true,"focus":10,)", 0), 0U)
        << changes[0];
    EXPECT_NE(changes[0].find(R"({"id":1,"kind":"button","text":"OK")"), std::string::npos) << changes[0];
    // Only the text is listed for control 10: it had the focus already, so typing changed nothing
    // else.
    EXPECT_EQ(changes[1], R"([{"dialog":0,"caption":"Outer","controls":[{"id":10,"text":"abc"}]}])");
    EXPECT_EQ(changes[2], "[]");
    EXPECT_NE(changes[3].find(R"({"dialog":1,"opened":true,"caption":"Inner",)"), std::string::npos)
        << changes[3];
    // The closed inner dialog comes first, followed by what changed in the outer one.
    EXPECT_EQ(changes[4].rfind(
                  R"([{"dialog":1,"closed":true,"caption":"Inner"},{"dialog":0,"caption":"Outer",)", 0),
              0U)
        << changes[4];
    EXPECT_EQ(changes[5], R"([{"dialog":0,"closed":true,"caption":"Outer"}])");
}

TEST_F(DialogDriverTest, EachStepReportsTheCursorChangesItMade) {
    using D = tvx::DialogDriver;
    // Gives the test a known cursor to start from; report 0 must stay empty, so this call is not
    // counted as a change made by a step.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // The cursor ends as it began, yet both changes must be reported: comparing only before and
    // after the step would show none.
    const auto busy = [](tvx::driver::PersonActions&) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return std::string();
    };
    run({D::Do("busy", busy), D::Line("key escape")});
    ASSERT_EQ(m_reports.size(), 3U);
    EXPECT_TRUE(m_reports[0].cursors.empty());
    EXPECT_EQ(m_reports[1].cursors, (std::vector<std::string>{"wait", "arrow"}));
    EXPECT_TRUE(m_reports[2].cursors.empty());
}

// A reporter that runs the thread's messages (as a tool waiting for its peers does) gets no step run
// inside it: the steps run one after the other, and when they run out Escape still ends the dialog.
TEST_F(DialogDriverTest, AReporterThatRunsMessagesGetsNoStepInsideIt) {
    using D = tvx::DialogDriver;
    int depth = 0;
    int deepest = 0;
    m_onReport = [&] {
        // Goes to 2 if a step, and with it another report, runs while this one is still pumping
        // messages.
        deepest = std::max(deepest, ++depth);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // PeekMessageW has removed the quit message, so it is posted again for the modal
                // loop outside, which would otherwise never see it.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (!IsDialogMessageW(msg.hwnd, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        --depth;
    };
    // No step closes the dialog, so IDCANCEL can only come from the Escape sent when the steps
    // have run out.
    const INT_PTR result = run({D::Line("type 10 a"), D::Line("type 10 b"), D::Line("type 10 c")});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(m_failures, 0);
    ASSERT_EQ(m_reports.size(), 4U);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m_reports[i].step, i);
    }
    EXPECT_EQ(g_seen.back(), "cancel");
}

TEST_F(DialogDriverTest, MinimizeAndRestoreResizeAndPaintTheWindow) {
    using D = tvx::DialogDriver;
    g_watchSizeAndPaint = true;
    // The first minimize logs "size 1 iconic" and a paint, the second only a paint, and restore
    // logs "size 0" and a paint. "left " comes from "ok" taking the focus from the empty edit.
    const INT_PTR result = run({D::Line("minimize"), D::Line("minimize"), D::Line("restore"), D::Line("ok")});
    g_watchSizeAndPaint = false;
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_failures, 0);
    // A second minimise changes nothing but paints again.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"size 1 iconic", "paint iconic", "paint iconic", "size 0",
                                                "paint", "left ", "ok"}));
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
}

} // namespace
