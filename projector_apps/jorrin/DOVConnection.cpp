/*
 * Shows the host's instruments in a browse tree and closes only with OK when the tree can give a
 * result, or by the base dialog's own ways out. The members m_host and m_instrumentName go to the
 * tree as its starting choice, and the same two with m_index are passed to GetResult when the
 * operator confirms.
 */
#include "projector_apps/jorrin/DOVConnection.h"

#include "platform/hostlink/TVXLanguageSupport.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/win32/CommCtrl.h"
#include "projector_apps/jorrin/JorrinIds.h"

DOVConnection::DOVConnection(const CString& host, const CString& instrumentName, int index, CWnd* parent)
    : TVXModuleDialog(IDD_OV_CONNECTION, parent), m_host(host), m_instrumentName(instrumentName),
      m_index(index) {}

void DOVConnection::DoDataExchange(CDataExchange* dx) {
    TVXModuleDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_OV_TREE, m_tree);
}

BOOL DOVConnection::OnInitDialog() {
    TVXModuleDialog::OnInitDialog();
    const HICON icon = AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDI_JORRIN) : nullptr;
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
    m_tree.SetPickInfo(m_host, m_instrumentName);
    m_tree.InitializeNoRefresh();
    m_tree.ClearReturnFilterSet();
    // The return filter and the broadcast filters are set before the first refresh, so the list is
    // filtered from the start.
    m_tree.AddItemToReturnFilterSet(2, 154);
    m_tree.SetBroadcastFilters(2, 0);
    m_tree.RefreshFiltered();
    TVXLanguageSupport::Translate(this, 1);
    return TRUE;
}

void DOVConnection::OnOK() {
    if (m_tree.GetResult(m_host, m_index, m_instrumentName) != 0) {
        EndDialog(IDOK);
        return;
    }
    AfxMessageBox(TVXLanguageSupport::Translate(kNoInstrument), MB_OK);
}

void DOVConnection::OnShowAll() {
    if (IsDlgButtonChecked(m_hWnd, IDC_SHOW_ALL) != 0) {
        m_showAll = 1;
        m_tree.RefreshAll();
    } else {
        m_showAll = 0;
        m_tree.RefreshFiltered();
    }
}

// A double click takes the same path as OK, so on an entry that cannot be returned it brings up
// the box and the dialog stays open.
void DOVConnection::OnDoubleClick(NMHDR*, LRESULT* result) {
    *result = 0;
    OnOK();
}

BEGIN_MESSAGE_MAP(DOVConnection, TVXModuleDialog)
ON_BN_CLICKED(IDC_SHOW_ALL, &DOVConnection::OnShowAll)
ON_BN_CLICKED(IDC_DEF, &DOVConnection::OnOK)
ON_NOTIFY(NM_DBLCLK, IDC_OV_TREE, &DOVConnection::OnDoubleClick)
END_MESSAGE_MAP()
