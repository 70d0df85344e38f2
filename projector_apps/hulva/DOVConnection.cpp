/*
 * Lets the operator pick the host instrument to connect to and hands the pick back to the
 * projector object. PopLogonDialog fills the dialog with the previous choice, runs it and takes
 * the members back only after IDOK. Inside, OnInitDialog gives the tree that choice and its
 * filters before the first refresh. The default button and a double click both go through OnOK, so
 * the tree's answer is checked the same way for each.
 */
#include "projector_apps/hulva/DOVConnection.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/DialogButtons.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/WinRes.h"
#include "projector_apps/common/HTMLHelpDlg.h"
#include "projector_apps/hulva/HulvaResources.h"
#include "projector_apps/hulva/OVHulvaProjector.h"

namespace {

constexpr int kInstrumentKind = 2;
constexpr int kProjectorType = 148;

} // namespace

BEGIN_MESSAGE_MAP(DOVConnection, TVXModuleDialog)
ON_BN_CLICKED(IDC_OV_DEF, &DOVConnection::OnDefault)
ON_BN_CLICKED(IDC_SHOW_ALL, &DOVConnection::OnShowAll)
ON_NOTIFY(NM_DBLCLK, IDC_OV_TREE, &DOVConnection::OnDoubleClick)
ON_BN_CLICKED(IDC_OV_HELP, &DOVConnection::OnHelp)
END_MESSAGE_MAP()

DOVConnection::DOVConnection(CWnd* parent) : TVXModuleDialog(IDD_OV_CONNECTION, parent) {}

void DOVConnection::DoDataExchange(CDataExchange* dx) {
    TVXModuleDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_OV_TREE, m_tree);
}

BOOL DOVConnection::OnInitDialog() {
    TVXModuleDialog::OnInitDialog();
    const HICON icon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    SetIcon(icon, FALSE);
    // The stored choice and the filters have to be in the tree before RefreshFiltered, which is
    // why it is initialized without a refresh.
    m_tree.SetPickInfo(m_host, m_instrument);
    m_tree.InitializeNoRefresh();
    m_tree.ClearReturnFilterSet();
    m_tree.AddItemToReturnFilterSet(kInstrumentKind, kProjectorType);
    m_tree.SetBroadcastFilters(kInstrumentKind, 0);
    m_tree.RefreshFiltered();
    return TRUE;
}

void DOVConnection::OnOK() {
    // GetResult fills the three public members and gives nonzero for a usable selection. With 0
    // the message appears and the dialog stays open for another try.
    if (m_tree.GetResult(m_host, m_index, m_instrument) != 0) {
        EndDialog(IDOK);
        return;
    }
    MessageBox("Please Select a valid OV instrument to connect to.\nYou will need to have OV running and the "
               "proper instrument added to the model.");
}

void DOVConnection::OnShowAll() {
    // Reads the box's state instead of flipping m_showAll, so the flag cannot drift from what is
    // ticked.
    m_showAll = IsDlgButtonChecked(m_hWnd, IDC_SHOW_ALL) != 0 ? TRUE : FALSE;
    if (m_showAll) {
        m_tree.RefreshAll();
    } else {
        m_tree.RefreshFiltered();
    }
}

void DOVConnection::OnDoubleClick(NMHDR* /*header*/, LRESULT* result) {
    *result = 0;
    // Double-clicking an entry that is no valid instrument therefore shows the same message as OK
    // does.
    OnOK();
}

void DOVConnection::OnHelp() {
    HTMLHelpDlg help(this);
    help.m_page = "Projectors\\StartUp\\AssemblyGuidance LaserGuide Startup.htm";
    help.m_title = "Connection/Startup/Usage Info";
    help.DoModal();
}

// Gives 1 for a new choice and 0 otherwise. m_chosen is written only after IDOK, so a cancelled
// dialog leaves the earlier connection choice as it was.
int OVHulvaProjector::PopLogonDialog() {
    DOVConnection dialog;
    dialog.m_host = m_chosen.host;
    dialog.m_instrument = m_chosen.name;
    dialog.m_index = m_chosen.index;
    // Has to come before DoModal, which creates the window from the template.
    DlgFontCode::PreModalWithFont(dialog, IDD_OV_CONNECTION, TVXLang.dialogFontSize, TVXLang.dialogFontFace,
                                  AfxGetResourceHandle());
    if (dialog.DoModal() != IDOK) {
        return 0;
    }
    m_chosen = {dialog.m_host, dialog.m_instrument, dialog.m_index};
    return 1;
}
