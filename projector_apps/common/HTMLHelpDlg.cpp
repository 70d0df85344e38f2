/*
 * Shows one help page in an embedded browser window and forwards four buttons to it. The caller
 * sets the title and page before the dialog is created, since OnInitDialog decides from them: a
 * page there starts a timer, and its first tick builds the address and navigates. DoDataExchange
 * ties the browser and button members to their controls, which the size handler and the buttons
 * depend on. The window's placement is kept under one section and key, read on showing and written
 * on destruction.
 */
#include "projector_apps/common/HTMLHelpDlg.h"

#include "platform/hostlink/OVInstBase.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/rudave/PersistentWnd.h"
#include "platform/webbrowser/WebBrowser.h"

namespace {

constexpr char kSection[] = "windows";
constexpr char kPlacementKey[] = "ovlt_htmlHelpDlg";
constexpr int kPersistType = 15;

enum Control : int { kBrowser = 1032, kBack = 1043, kNext = 1054, kStop = 1053, kPrint = 1051 };

// The help folder of the program's instrument, ending with a separator; empty without one.
CString HelpFolder() {
    const OVInstBase* instrument = OVInstBase::ProgramInstrument();
    return instrument != nullptr ? instrument->m_helpFolder : CString();
}

} // namespace

IMPLEMENT_DYNAMIC(HTMLHelpDlg, CDialog)

BEGIN_MESSAGE_MAP(HTMLHelpDlg, CDialog)
ON_WM_TIMER()
ON_MESSAGE(WM_SIZE, &HTMLHelpDlg::OnSize)
ON_MESSAGE(WM_SHOWWINDOW, &HTMLHelpDlg::OnShowWindow)
ON_WM_DESTROY()
ON_BN_CLICKED(kBack, &HTMLHelpDlg::OnBack)
ON_BN_CLICKED(kNext, &HTMLHelpDlg::OnNext)
ON_BN_CLICKED(kStop, &HTMLHelpDlg::OnStop)
ON_BN_CLICKED(kPrint, &HTMLHelpDlg::OnPrint)
END_MESSAGE_MAP()

HTMLHelpDlg::HTMLHelpDlg(CWnd* parent) : CDialog(IDD, parent) {
    tvx::webbrowser::RegisterBrowserClass(); // the template holds the browser by its class
}

void HTMLHelpDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kBrowser, m_browser);
    DDX_Control(dx, kBack, m_back);
    DDX_Control(dx, kNext, m_next);
    DDX_Control(dx, kStop, m_stop);
    DDX_Control(dx, kPrint, m_print);
}

BOOL HTMLHelpDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetIcon(LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(128)), FALSE);
    if (!m_title.IsEmpty()) {
        SetWindowText(m_title);
    }
    if (!m_page.IsEmpty()) {
        SetTimer(kLoadTimer, 50);
    }
    return TRUE;
}

LRESULT HTMLHelpDlg::OnShowWindow(WPARAM show, LPARAM) {
    const LRESULT result = Default();
    if (show != 0) {
        PersistentWnd::RestoreWndRect(kSection, kPlacementKey, this, kPersistType);
    }
    return result;
}

void HTMLHelpDlg::OnTimer(UINT_PTR id) {
    if (id != kLoadTimer) {
        CDialog::OnTimer(id);
        return;
    }
    // A Windows timer repeats until it is killed, so without this the page would be loaded again
    // every 50 milliseconds.
    KillTimer(kLoadTimer);
    CString address;
    address.Format("%sButtonHelp\\%s", static_cast<LPCTSTR>(HelpFolder()), static_cast<LPCTSTR>(m_page));
    m_browser.Navigate(address, nullptr, nullptr, nullptr, nullptr);
}

LRESULT HTMLHelpDlg::OnSize(WPARAM, LPARAM size) {
    const LRESULT result = Default();
    // A size message can arrive before the data exchange has attached the browser, and there is
    // nothing to move then.
    if (m_browser.GetSafeHwnd() != nullptr) {
        RECT rect{};
        m_browser.GetWindowRect(&rect);
        POINT topLeft{rect.left, rect.top};
        ::ScreenToClient(m_hWnd, &topLeft);
        const int width = LOWORD(size);
        const int height = HIWORD(size);
        // The top-left corner stays and the far edges keep gaps of 10 and 15 pixels: with the
        // browser at (10, 40), a 600 by 400 client area gives it 580 by 345.
        m_browser.MoveWindow(topLeft.x, topLeft.y, width - 10 - topLeft.x, height - 15 - topLeft.y, TRUE);
    }
    return result;
}

void HTMLHelpDlg::OnDestroy() {
    PersistentWnd::SaveWndRect(kSection, kPlacementKey, this, kPersistType);
    CDialog::OnDestroy();
}

void HTMLHelpDlg::OnBack() {
    m_browser.GoBack();
    m_next.EnableWindow(TRUE);
}

void HTMLHelpDlg::OnNext() {
    m_browser.GoForward();
}

void HTMLHelpDlg::OnStop() {
    m_browser.Stop();
}

void HTMLHelpDlg::OnPrint() {
    constexpr long kDefaultBehaviour = 0;
    m_browser.ExecWB(tvx::webbrowser::kPrintPreview, kDefaultBehaviour, nullptr, nullptr);
}
