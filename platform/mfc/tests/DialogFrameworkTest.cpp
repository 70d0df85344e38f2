/*
 * Runs modal dialogs from start to end without a user and checks which handlers ran and in what
 * order. A ScriptedDlg posts its steps while it initialises, DoModal's loop then delivers them,
 * and the handlers of CMainDlg note what they did in events, which the tests compare as a whole.
 * Time comes from a manual clock, and message boxes and reports go to the shared MessageSink,
 * which the fixture resets before each test. Every script must lead to a cancel, a close or a
 * quit, or DoModal would not return.
 */
#include "platform/mfc/Afx.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/MainDialogFrame.h"
#include "platform/mfc/tests/FrameworkTestResources.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/RecordingDc.h"
#include "platform/win32/detail/DialogHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A dialog written as the programs write theirs: a message map with the framework's handler names.
class CMainDlg : public CDialogEx {
public:
    CMainDlg() : CDialogEx(IDD_MAIN) {}

    std::vector<std::string> events;
    CProgressCtrl m_progress;
    // Makes the timer handler end the loop with a quit message instead of leaving that to a step.
    bool quitOnTimer = false;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CDialogEx::DoDataExchange(dx);
        DDX_Control(dx, IDC_PROGRESS, m_progress);
    }

    BOOL OnInitDialog() override {
        // Must come first: as in MFC, the base class starts the data exchange that binds
        // m_progress, and the calls on m_progress below need its window.
        CDialogEx::OnInitDialog();
        CString aboutText;
        aboutText.LoadString(IDS_ABOUT);
        if (CMenu* sysMenu = GetSystemMenu(FALSE); sysMenu != nullptr && !aboutText.IsEmpty()) {
            sysMenu->AppendMenu(MF_SEPARATOR);
            // The id is a multiple of 16 because OnSysCommand masks off the low four bits; 16
            // passes the mask unchanged, while 17 would turn into 16.
            sysMenu->AppendMenu(MF_STRING, 16, aboutText);
        }
        SetIcon(LoadIconW(nullptr, IDI_APPLICATION), TRUE);
        CString text;
        text.Format("Client address: %s:%d", "127.0.0.1", 0);
        SetDlgItemText(IDC_CLIENT, text);
        m_progress.SetRange(0, 100);
        // Without a callback the timer arrives as WM_TIMER and so reaches OnTimer through the
        // message map.
        SetTimer(3000, 10, nullptr);
        events.push_back("init");
        return TRUE;
    }

    void OnTimer(UINT_PTR id) {
        // A timer repeats until it is killed, so stopping it first makes this a single event.
        KillTimer(3000);
        events.push_back("timer " + std::to_string(id) + " at " + std::to_string(GetTickCount()));
        m_progress.SetPos(40);
        if (quitOnTimer) {
            PostQuitMessage(0);
        }
    }

    void OnSysCommand(UINT id, LPARAM lParam) {
        // The system uses the low four bits of the command for itself, so they are masked before
        // comparing; 0xF063, for example, still counts as SC_CLOSE, 0xF060.
        if ((id & 0xFFF0) == SC_CLOSE) {
            events.push_back("close");
            // Ends the dialog here and returns, so the default processing does not handle the
            // close a second time.
            EndDialog(IDCANCEL);
            return;
        }
        events.push_back("system command");
        CDialogEx::OnSysCommand(id, lParam);
    }

    // Minimised, the icon is drawn centred in the client area (the main dialogs' painting).
    void OnPaint() {
        if (!IsIconic()) {
            events.push_back("paint");
            CDialogEx::OnPaint();
            return;
        }
        tvx::PaintIconCentred(*this, GetIcon(TRUE));
        CRect rect;
        GetClientRect(&rect);
        const std::vector<std::string>& trace = tvx::RecordingDc::ForWindow(m_hWnd).Trace();
        // The last trace entry is the icon just drawn; the client size is added so a test can
        // check the centring against it.
        events.push_back("paint iconic: " + trace.back() + " in " + std::to_string(rect.Width()) + "x" +
                         std::to_string(rect.Height()));
    }

    // Belongs to the button IDC_CANCEL. Escape instead produces the standard IDCANCEL and goes to
    // the virtual OnCancel, which adds no event.
    void OnBnClickedCancel() {
        events.push_back("cancel");
        EndDialog(IDCANCEL);
    }

    // Lets the exception leave the handler on purpose, so that the framework around it has to deal
    // with it.
    void OnBnClickedThrow() { throw CArchiveException(CArchiveException::badClass, "tvxE57Nothing"); }

    // Long work that keeps its dialog alive by pumping waiting messages itself.
    LRESULT OnLongWork(WPARAM, LPARAM) {
        ::PostMessageW(::GetDlgItem(m_hWnd, IDC_CANCEL), WM_KEYDOWN, VK_ESCAPE, 0);
        MSG msg;
        // PeekMessageW returns at once when the queue is empty, which ends the loop; GetMessage
        // would wait.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Gives the framework its look at each message before it is dispatched. Without this
            // call the dialog manager would not see the Escape key posted above, and the dialog
            // would stay open.
            if (!AfxPreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        events.push_back("pumped");
        return 0;
    }

    DECLARE_MESSAGE_MAP()
};

// Connects messages to the handlers above; a message without an entry here goes on to the map of
// CDialogEx.
BEGIN_MESSAGE_MAP(CMainDlg, CDialogEx)
ON_WM_SYSCOMMAND()
ON_WM_TIMER()
ON_WM_PAINT()
ON_BN_CLICKED(IDC_CANCEL, &CMainDlg::OnBnClickedCancel)
ON_BN_CLICKED(IDC_THROW, &CMainDlg::OnBnClickedThrow)
ON_MESSAGE(WM_APP, &CMainDlg::OnLongWork)
END_MESSAGE_MAP()

// Posts the steps of a test to the dialog's controls once its loop runs.
class ScriptedDlg : public CMainDlg {
public:
    struct Step {
        int control; // 0: the dialog itself
        UINT message;
        WPARAM wParam;
    };
    std::vector<Step> steps;
    // Stays -1 if OnCancel never runs, which tells that case apart from a real position of 0.
    int progressAtEnd = -1;
    int systemMenuItems = 0;
    bool iconSet = false;

protected:
    BOOL OnInitDialog() override {
        CMainDlg::OnInitDialog();
        // The steps are posted, not sent, so they wait in the queue until the modal loop runs and
        // arrive there in their order. The base call above comes first, so "init" is recorded and
        // the timer is set before any step.
        for (const Step& s : steps) {
            ::PostMessageW(s.control != 0 ? ::GetDlgItem(m_hWnd, s.control) : m_hWnd, s.message, s.wParam, 0);
        }
        systemMenuItems = GetSystemMenu(FALSE)->GetMenuItemCount();
        // Only the big icon was set, so the small one must still be null.
        iconSet = GetIcon(TRUE) == LoadIconW(nullptr, IDI_APPLICATION) && GetIcon(FALSE) == nullptr;
        return TRUE;
    }
    void OnCancel() override {
        // Read before the base call, which ends the dialog. The message goes to the control
        // itself, so the result does not depend on the m_progress binding.
        progressAtEnd = static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_PROGRESS, PBM_GETPOS, 0, 0));
        CMainDlg::OnCancel();
    }
};

// The steps of a ScriptedDlg are the script that answers its dialog, as a dialog driver would.
class StepsAnswer final : public tvx::detail::ModalObserver {
public:
    // Registers its own address and removes it again in the destructor. A copy would remove an
    // address that was never added, hence the deleted copy operations.
    StepsAnswer() { tvx::detail::AddModalObserver(this); }
    ~StepsAnswer() override { tvx::detail::RemoveModalObserver(this); }
    StepsAnswer(const StepsAnswer&) = delete;
    StepsAnswer& operator=(const StepsAnswer&) = delete;
    void Shown(HWND) override {}
    void Activity() override {}
    void Closed(HWND) override {}
    // Declares that this observer answers the dialogs. The notifications above stay empty because
    // the posted steps do the work.
    bool Answers() const override { return true; }
};

class DialogFrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        tvx::MessageSink::Instance().ClearRecords();
        // The sink is shared by the whole process, so answers left over from an earlier test would
        // otherwise be used here.
        tvx::MessageSink::Instance().SetMessageBoxAnswers({});
    }
    tvx::ManualClock m_clock{1000};
    // Refers to m_clock, so it must be declared after it: members are built in order and destroyed
    // in reverse, and the clock outlives its use.
    tvx::ScopedClock m_scoped{m_clock};
    StepsAnswer m_steps;
};

TEST_F(DialogFrameworkTest, ButtonClickReachesItsHandler) {
    ScriptedDlg dlg;
    dlg.steps = {{IDC_CANCEL, BM_CLICK, 0}};
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"init", "cancel"}));
    // After DoModal neither the dialog nor the bound progress bar may keep a handle to a destroyed
    // window.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_progress.m_hWnd, nullptr);
    EXPECT_EQ(dlg.systemMenuItems, 6); // the standard four, a separator and "&About Main..."
    EXPECT_TRUE(dlg.iconSet);
}

TEST_F(DialogFrameworkTest, TimerFiresOnTheTestClockAndAQuitEndsDoModal) {
    ScriptedDlg dlg;
    dlg.steps = {{0, WM_SYSCOMMAND, SC_MOVE}}; // another system command gets the default processing
    dlg.quitOnTimer = true;
    EXPECT_EQ(dlg.DoModal(), -1);
    // The clock starts at 1000 and the timer was set for 10 milliseconds, hence 1010.
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"init", "system command", "timer 3000 at 1010"}));
    MSG msg;
    // The quit message must still be in the queue after DoModal, so that an outer loop ends as
    // well. Taking it out here also keeps it from ending the next test's dialog.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
}

TEST_F(DialogFrameworkTest, SystemCloseGoesToOnSysCommand) {
    ScriptedDlg dlg;
    dlg.steps = {{0, WM_SYSCOMMAND, SC_CLOSE}};
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // No "cancel" follows: the close is handled in OnSysCommand alone.
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"init", "close"}));
}

TEST_F(DialogFrameworkTest, MinimisedDialogPaintsItsIconCentred) {
    ScriptedDlg dlg;
    dlg.steps = {{0, WM_SYSCOMMAND, SC_MINIMIZE}, {0, WM_SYSCOMMAND, SC_RESTORE}, {IDC_CANCEL, BM_CLICK, 0}};
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(dlg.events.size(), 6U);
    // All three steps were posted up front, yet the icon is painted between the minimise and the
    // restore command, while the window is still iconic.
    EXPECT_EQ(dlg.events[1], "system command");
    // 261 x 140 dialog units are 392 x 228 pixels: the icon at ((392 - 32 + 1) / 2, (228 - 32 + 1) / 2).
    EXPECT_EQ(dlg.events[2], "paint iconic: icon 180,98 in 392x228");
    EXPECT_EQ(dlg.events[3], "system command");
    EXPECT_EQ(dlg.events[4], "paint");
}

TEST_F(DialogFrameworkTest, EscapeReachesOnCancelWithTheBoundProgressBar) {
    ScriptedDlg dlg;
    // The key goes to the button, as if it had the focus; the dialog manager turns it into
    // IDCANCEL for the dialog.
    dlg.steps = {{IDC_CANCEL, WM_KEYDOWN, VK_ESCAPE}};
    // The timer has not fired yet when Escape arrives: the posted key comes first.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.progressAtEnd, 0);
}

// An application that sees the messages of the framework's modal loops first and takes Escape.
class FilteringApp : public CWinApp {
public:
    FilteringApp() : CWinApp("Filtering") {}
    BOOL PreTranslateMessage(MSG* msg) override {
        // Recorded before the filter below, so a message that is swallowed still counts as seen.
        seen.push_back(msg->message);
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
            // TRUE reports the message as handled, so the loop neither translates nor dispatches
            // it.
            return TRUE;
        }
        return CWinApp::PreTranslateMessage(msg);
    }
    std::vector<UINT> seen;
};

TEST_F(DialogFrameworkTest, TheApplicationSeesEveryMessageOfDoModalFirst) {
    FilteringApp app;
    ScriptedDlg dlg;
    // The click is needed to end the dialog, since the application swallows the Escape key before
    // it can.
    dlg.steps = {{IDC_CANCEL, WM_KEYDOWN, VK_ESCAPE}, {IDC_CANCEL, WM_APP + 1, 0}, {IDC_CANCEL, BM_CLICK, 0}};
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"init", "cancel"})); // Escape never reached the dialog
    const std::vector<UINT> posted{WM_KEYDOWN, WM_APP + 1, BM_CLICK};
    std::vector<UINT> seen;
    // Paint, timer and other messages pass through the loop as well, so just the three posted
    // kinds are kept and their order compared.
    for (const UINT message : app.seen) {
        if (message == WM_KEYDOWN || message == WM_APP + 1 || message == BM_CLICK) {
            seen.push_back(message);
        }
    }
    EXPECT_EQ(seen, posted);
    app.seen.clear();
    AfxMessageBox("no loop of ours", MB_OK);
    // A message box does not run the framework's modal loop, so the application's filter sees
    // nothing of it.
    EXPECT_TRUE(app.seen.empty());
}

// An application whose message map takes the framework's help command.
class HelpApp : public CWinApp {
public:
    HelpApp() : CWinApp("Helped") {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HelpApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

// Commands the dialog leaves go on to the application's map: the help command, from a menu or an
// accelerator, is recorded; a notification with that id is no command and goes nowhere.
TEST_F(DialogFrameworkTest, TheHelpCommandReachesTheApplication) {
    HelpApp app;
    ScriptedDlg dlg;
    // The high word of wParam tells where a command comes from: 0 is a menu and 1 an accelerator,
    // while 0x0300 is a control's notification code. Three commands therefore leave two help
    // records.
    dlg.steps = {{0, WM_COMMAND, ID_HELP},
                 {0, WM_COMMAND, MAKEWPARAM(ID_HELP, 1)},
                 {0, WM_COMMAND, MAKEWPARAM(ID_HELP, 0x0300)},
                 {IDC_CANCEL, BM_CLICK, 0}};
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(tvx::MessageSink::Instance().HelpRecords(), (std::vector<std::string>{"Helped", "Helped"}));
}

TEST_F(DialogFrameworkTest, KeysPumpedInsideAHandlerReachTheDialogManager) {
    ScriptedDlg dlg;
    dlg.steps = {{0, WM_APP, 0}};
    EXPECT_EQ(dlg.DoModal(), IDCANCEL); // Escape, pumped inside the handler, ended the dialog
    // "pumped" shows that the handler ran to its end although Escape had already ended the dialog
    // inside it.
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"init", "pumped"}));
}

TEST_F(DialogFrameworkTest, ExceptionInAHandlerIsReportedAndTheLoopGoesOn) {
    ScriptedDlg dlg;
    // The second step proves that the loop survived the exception: without it the click would
    // never arrive.
    dlg.steps = {{IDC_THROW, BM_CLICK, 0}, {IDC_CANCEL, BM_CLICK, 0}};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    const std::string written = ::testing::internal::GetCapturedStderr();
    const auto records = tvx::MessageSink::Instance().Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "unknown or unreadable class in archive: tvxE57Nothing");
    EXPECT_EQ(records[0].caption, "mfc_tests");
    // A report goes both to the sink and to the error stream, where the caption stands in brackets
    // before the text.
    EXPECT_EQ(written, "[mfc_tests] unknown or unreadable class in archive: tvxE57Nothing\n");
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"init", "cancel"}));
}

TEST_F(DialogFrameworkTest, TimerHandlerSeesTheTextsItsDialogShows) {
    struct Reader : ScriptedDlg {
        std::string client;
        BOOL OnInitDialog() override {
            // The base call sets the text of IDC_CLIENT, so it has to come before the text is read
            // back.
            ScriptedDlg::OnInitDialog();
            CString text;
            GetDlgItemText(IDC_CLIENT, text);
            client = text.GetString();
            return TRUE;
        }
    } dlg;
    dlg.steps = {{IDC_CANCEL, BM_CLICK, 0}};
    dlg.DoModal();
    EXPECT_EQ(dlg.client, "Client address: 127.0.0.1:0");
}

TEST_F(DialogFrameworkTest, AfxMessageBoxUsesTheScriptAndTheProgramName) {
    // One answer is scripted and the first box uses it up; the second box finds none and returns
    // IDOK. That second call passes a string resource id instead of a text.
    tvx::MessageSink::Instance().SetMessageBoxAnswers({IDNO});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox("Could not connect to Orvalis.  Try Again?", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox(IDS_SOCKETS), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[mfc_tests] Could not connect to Orvalis.  Try Again?\n[mfc_tests] Windows sockets "
              "initialization failed.\n");
}

} // namespace
