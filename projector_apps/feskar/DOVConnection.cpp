/*
 * Lets the user pick a host instrument from a tree and choose between the Operator on a named
 * computer and working offline. The caller's m_host and m_instrumentName preselect the tree entry,
 * and OnOK writes the choice back into them together with m_index. The computer name is carried by
 * hand between control and member, outside the data exchange. The offline choice goes straight
 * into the application's LPTOperator at the click, so that client must exist while the dialog is
 * open.
 */
#include "projector_apps/feskar/DOVConnection.h"

#include "platform/hostlink/GetMyHostname.h"
#include "platform/hostlink/TVXLanguageSupport.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/DialogButtons.h"
#include "platform/rudave/PersistentWnd.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/CommCtrl.h"
#include "projector_apps/common/HTMLHelpDlg.h"
#include "projector_apps/feskar/FeskarApp.h"
#include "projector_apps/feskar/FeskarResources.h"
#include "projector_apps/feskar/operator/LPTOperator.h"

namespace {

constexpr char kSection[] = "windows";
constexpr char kPlacementKey[] = "ovlptprojector_ovconnectiondlg";
constexpr int kPersistType = 9;
constexpr UINT kButtonSetImage = 0x00F7; // BM_SETIMAGE
constexpr WPARAM kImageIcon = 1;         // IMAGE_ICON

} // namespace

BEGIN_MESSAGE_MAP(DOVConnection, TVXModuleDialog)
ON_WM_DESTROY()
ON_MESSAGE(WM_SHOWWINDOW, &DOVConnection::OnShowWindow)
ON_BN_CLICKED(IDC_CONNECTION_DEF, &DOVConnection::OnOK)
ON_BN_CLICKED(IDC_SHOW_ALL, &DOVConnection::OnShowAll)
ON_BN_CLICKED(IDC_CONNECT_TO_OPERATOR, &DOVConnection::OnConnectToOperator)
ON_BN_CLICKED(IDC_WORK_OFFLINE, &DOVConnection::OnWorkOffline)
ON_BN_CLICKED(IDC_THIS_COMPUTER, &DOVConnection::OnThisComputer)
ON_BN_CLICKED(IDC_CONNECTION_HELP, &DOVConnection::OnHelp)
END_MESSAGE_MAP()

DOVConnection::DOVConnection(CWnd* parent) : TVXModuleDialog(IDD, parent) {}

void DOVConnection::DoDataExchange(CDataExchange* dx) {
    // Attaches the tree control to m_tree; until the first exchange has run, m_tree has no window
    // to work on.
    DDX_Control(dx, IDC_OV_TREE, m_tree);
    DDX_Check(dx, IDC_SHOW_ALL, m_showAll);
    DDX_Radio(dx, IDC_CONNECT_TO_OPERATOR, m_connection);
}

BOOL DOVConnection::OnInitDialog() {
    // Runs first because its exchange attaches m_tree, which the calls below use.
    TVXModuleDialog::OnInitDialog();
    SetIcon(AfxGetApp()->LoadIcon(IDR_MAINFRAME), FALSE);
    SendDlgItemMessageW(m_hWnd, IDC_CONNECTION_HELP, kButtonSetImage, kImageIcon,
                        reinterpret_cast<LPARAM>(AfxGetApp()->LoadIcon(IDI_HELP)));
    // The preselection and both filters are in place before RefreshFiltered fills the tree, so the
    // first fill already respects them.
    m_tree.SetPickInfo(m_host, m_instrumentName);
    m_tree.InitializeNoRefresh();
    m_tree.ClearReturnFilterSet();
    m_tree.AddItemToReturnFilterSet(2, 72);
    m_tree.SetBroadcastFilters(2, 0);
    m_tree.RefreshFiltered();
    SetDlgItemText(IDC_COMPUTER_NAME, m_computerName);
    TVXLanguageSupport::Translate(this, 1);
    return TRUE;
}

BOOL DOVConnection::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // A double click in the tree acts as OK.
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header != nullptr && header->idFrom == IDC_OV_TREE && header->code == NM_DBLCLK) {
            *result = 0;
            // Called directly, so a double click passes the same checks as the button; returning
            // TRUE keeps the notification from the base class.
            OnOK();
            return TRUE;
        }
    }
    return TVXModuleDialog::OnWndMsg(message, wParam, lParam, result);
}

// The dialog closes only when the tree yields a result. Otherwise it stays open behind the
// message, and the user can choose again.
void DOVConnection::OnOK() {
    if (!Exchange(true)) {
        return;
    }
    GetDlgItemText(IDC_COMPUTER_NAME, m_computerName);
    if (m_tree.GetResult(m_host, m_index, m_instrumentName) != 0) {
        EndDialog(IDOK);
        return;
    }
    MessageBox(
        TVXLang.Translate("Please Select a valid OV instrument to connect to.\nYou will need to have OV "
                          "running and the proper instrument added to the model."));
}

void DOVConnection::OnShowAll() {
    // Brings m_showAll up to date with the check box before it is tested.
    Exchange(true);
    if (m_showAll != 0) {
        m_tree.RefreshAll();
    } else {
        m_tree.RefreshFiltered();
    }
}

void DOVConnection::setOperatorControls(bool offline) {
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_COMPUTER_NAME), offline ? FALSE : TRUE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_THIS_COMPUTER), offline ? FALSE : TRUE);
    // Takes effect at once and does not wait for OK; m_connection follows only at the next
    // exchange.
    GetFeskarApp()->m_pOperator->m_offline = offline ? 1 : 0;
}

void DOVConnection::OnConnectToOperator() {
    setOperatorControls(false);
}

void DOVConnection::OnWorkOffline() {
    setOperatorControls(true);
}

void DOVConnection::OnThisComputer() {
    // Member and control are set together, since no exchange would carry the name from one to the
    // other.
    m_computerName = GetMyHostname();
    SetDlgItemText(IDC_COMPUTER_NAME, m_computerName);
}

void DOVConnection::OnHelp() {
    HTMLHelpDlg help(this);
    help.m_page = "Projectors\\StartUp\\LPT.htm";
    help.m_title = "Connection/Startup/Usage Info";
    help.DoModal();
}

LRESULT DOVConnection::OnShowWindow(WPARAM show, LPARAM) {
    // The default handling comes first, then the saved position is applied. Hiding sends the same
    // message with show 0 and must not move the window.
    const LRESULT result = Default();
    if (show != 0) {
        PersistentWnd::RestoreWndRect(kSection, kPlacementKey, this, kPersistType);
    }
    return result;
}

void DOVConnection::OnDestroy() {
    // Saved before the base class handles the message, while the window still has its rectangle;
    // section, key and type must match those in OnShowWindow.
    PersistentWnd::SaveWndRect(kSection, kPlacementKey, this, kPersistType);
    TVXModuleDialog::OnDestroy();
}
