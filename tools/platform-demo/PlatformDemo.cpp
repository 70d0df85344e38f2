// A small dialog program on the platform stand-ins: it opens a template, advances a progress bar
// from a timer and closes, so that a person can watch the terminal view. Not a deliverable.
#include "platform/mfc/Afx.h"
#include "tools/common/CommandLine.h"
#include "tools/platform-demo/PlatformDemoResources.h"

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerPeriodMs = 100;
// One step per timer tick: 20 steps of 100 ms make about two seconds.
constexpr int kSteps = 20;

class CDemoDlg : public CDialogEx {
public:
    CDemoDlg() : CDialogEx(IDD_DEMO) {}

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CDialogEx::DoDataExchange(dx);
        DDX_Control(dx, IDC_PROGRESS, m_progress);
    }

    BOOL OnInitDialog() override {
        // The base call runs DoDataExchange, which ties m_progress to its control, so it has to
        // come before the range is set.
        CDialogEx::OnInitDialog();
        m_progress.SetRange(0, kSteps);
        SetTimer(kTimerId, kTimerPeriodMs);
        return TRUE;
    }

    void OnTimer(UINT_PTR) {
        ++m_step;
        m_progress.SetPos(m_step);
        CString text;
        text.Format("Step %2d of %d", m_step, kSteps);
        SetDlgItemText(IDC_STEP, text);
        // The first tick shows step 1 and the twentieth ends the dialog. The timer is stopped
        // first so that no further tick counts past kSteps.
        if (m_step == kSteps) {
            KillTimer(kTimerId);
            SetDlgItemText(IDC_STEP, "Done");
            EndDialog(IDOK);
        }
    }

    void OnBnClickedCancel() { EndDialog(IDCANCEL); }

    DECLARE_MESSAGE_MAP()

private:
    CProgressCtrl m_progress;
    int m_step = 0;
};

BEGIN_MESSAGE_MAP(CDemoDlg, CDialogEx)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_CANCEL, &CDemoDlg::OnBnClickedCancel)
END_MESSAGE_MAP()

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("Platform demo") {}

    BOOL InitInstance() override {
        CDemoDlg dlg;
        m_pMainWnd = &dlg;
        if (dlg.DoModal() == IDOK) {
            AfxMessageBox(IDS_DONE);
        }
        // The dialog is a local, so the pointer is cleared before it goes out of scope.
        m_pMainWnd = nullptr;
        // FALSE tells the framework not to enter a message loop, since the modal dialog has
        // already run its own.
        return FALSE;
    }
};

// The one application object must exist before main runs, because AfxWinMain finds it through the
// framework and not through an argument.
CDemoApp theApp;

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "platform-demo"};
    tvx::cli::Describe(app,
                       "Shows a dialog of the platform stand-ins that advances a progress bar for two "
                       "seconds, then a message box, to watch the terminal view.",
                       "build/bin/platform-demo");
    return tvx::cli::Run(app, argc, argv, [&] { return AfxWinMain(argc, argv); });
}
