#include "platform/win32/driver/DialogDriver.h"
#include "platform/win32/Clock.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/driver/DialogStateJson.h"
#include "platform/win32/driver/tests/DriverTestResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_seen;
int g_ticks = 0;
bool g_watchSizeAndPaint = false;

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
        SendDlgItemMessageW(dialog, IDC_SLIDER, TBM_SETRANGE, TRUE, MAKELPARAM(0, 20));
        SetTimer(dialog, 4660, 50, nullptr);
        return TRUE;
    case WM_TIMER:
        ++g_ticks;
        return TRUE;
    case WM_SIZE:
    case WM_PAINT:
        if (g_watchSizeAndPaint) {
            g_seen.push_back((message == WM_SIZE ? "size " + std::to_string(wParam) : std::string("paint")) +
                             (IsIconic(dialog) ? " iconic" : ""));
        }
        return FALSE;
    case WM_HSCROLL:
        g_seen.push_back("slide " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == IDC_NAME && code == EN_KILLFOCUS) {
            WCHAR text[32];
            GetDlgItemTextW(dialog, IDC_NAME, text, 32);
            g_seen.push_back("left " + std::string(text, text + std::char_traits<char16_t>::length(text)));
        } else if (id == IDC_NESTED) {
            g_seen.push_back("nested " + std::to_string(DialogBoxParamW(GetModuleHandleW(nullptr),
                                                                        MAKEINTRESOURCEW(IDD_INNER), dialog,
                                                                        innerProc, 0)));
        } else if (id == IDC_CHOICE && code == CBN_SELCHANGE) {
            g_seen.push_back("choice");
        } else if (id == IDOK || id == IDCANCEL) {
            g_seen.push_back(id == IDOK ? "ok" : "cancel");
            KillTimer(dialog, 4660);
            EndDialog(dialog, id);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

struct Seen {
    int step;
    std::string action;
    std::uint64_t t;
    std::string error;
    std::vector<std::string> cursors{};
    bool operator==(const Seen&) const = default;
};

class DialogDriverTest : public ::testing::Test {
protected:
    INT_PTR run(std::vector<tvx::DialogDriver::Step> steps) {
        g_seen.clear();
        g_ticks = 0;
        tvx::DialogDriver driver(
            tvx::DialogDriver::FromSteps(std::move(steps)), [this](const tvx::DialogDriver::Report& r) {
                m_reports.push_back(Seen{r.step, r.action, r.timeMs, r.error, r.cursors});
            });
        m_driver = &driver;
        const INT_PTR result =
            DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_OUTER), nullptr, outerProc, 0);
        m_failures = driver.Failures();
        m_driver = nullptr;
        MSG quit; // a quit message that ended the loops is posted again for the thread's own loop
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        return result;
    }

    tvx::ManualClock m_clock{1000};
    tvx::ScopedClock m_scope{m_clock};
    tvx::DialogDriver* m_driver = nullptr;
    std::vector<Seen> m_reports;
    int m_failures = 0;
};

TEST_F(DialogDriverTest, StepsRunAsAPersonWouldAndReportWhatStoppedThem) {
    using D = tvx::DialogDriver;
    const INT_PTR result =
        run({D::Line("type 10 12,5 mm"), D::Line("click 11"), D::Line("click 12"), D::Line("type 13 x"),
             D::Line("click 99"), D::Line("wait 120"), D::Line("select 15 1"), D::Line("slide 17 30"),
             D::Line("click 14"), D::Line("@0 click 11"), D::Line("type 20 hi"), D::Line("ok"),
             D::Line("frobnicate"), D::Line("ok")});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_failures, 5);
    const std::vector<std::string> seen{"left 12,5 mm", "choice",   "slide 5 20", "slide 4 20",
                                        "slide 8 0",    "inner ok", "nested 7",   "ok"};
    EXPECT_EQ(g_seen, seen);
    EXPECT_EQ(g_ticks, 2); // at 1050 and 1100; the wait ended at 1120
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
    const INT_PTR result = run({D::Do("look",
                                      [&](tvx::driver::PersonActions& dialog) {
                                          state = tvx::DialogStateJson(dialog.Dialog());
                                          return dialog.Click(IDC_AUTO);
                                      }),
                                D::Line("click 14")});
    EXPECT_EQ(result, 0); // the inner dialog has no cancel, so a quit message ended both loops
    EXPECT_EQ(g_seen, (std::vector<std::string>{"left ", "nested 0"})); // the outer one was not ended
    EXPECT_EQ(m_failures, 0);
    EXPECT_NE(state.find(R"({"caption":"Outer","enabled":true,"focus":10,"rect":[)"), std::string::npos)
        << state;
    EXPECT_NE(state.find(R"({"id":15,"kind":"combo","text":"0","enabled":true,"visible":true,"rect":[)"),
              std::string::npos);
    EXPECT_NE(state.find(R"("items":["0","90"],"selected":0})"), std::string::npos);
    EXPECT_NE(state.find(R"("kind":"trackbar")"), std::string::npos);
    EXPECT_NE(state.find(R"("min":0,"max":20,"pos":0})"), std::string::npos);
    EXPECT_NE(state.find(R"("columns":[],"rows":[],"top":0,"selected":-1})"), std::string::npos);
    EXPECT_NE(state.find(R"({"id":18,"kind":"checkbox","text":"Auto")"), std::string::npos);
    EXPECT_NE(state.find(R"("readonly":true})"), std::string::npos);
    EXPECT_NE(state.find(R"({"id":1,"kind":"button","text":"OK")"), std::string::npos);
}

TEST_F(DialogDriverTest, FileAnswersAndKeysFromTheScript) {
    using D = tvx::DialogDriver;
    tvx::MessageSink::Instance().SetFileDialogAnswers({});
    std::optional<std::string> first;
    const INT_PTR result = run({D::Line("file /tmp/a b.txt"), D::Line("file cancel"),
                                D::Do("answers",
                                      [&](tvx::driver::PersonActions&) {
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

TEST_F(DialogDriverTest, EachStepReportsTheCursorChangesItMade) {
    using D = tvx::DialogDriver;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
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

TEST_F(DialogDriverTest, MinimizeAndRestoreResizeAndPaintTheWindow) {
    using D = tvx::DialogDriver;
    g_watchSizeAndPaint = true;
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
