/*
 * Lets the user pick the host instrument to log on to. OnInitDialog sets the tree's filters and
 * fills it, the check box switches between the filtered and the full list, and OK and a double
 * click share one path that closes the dialog only with a valid pick.
 */
#include "scanner/instrument/DOVLogon.h"

#include "platform/hostlink/TVXLanguageSupport.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/win32/CommCtrl.h"
#include "scanner/instrument/LuskoResources.h"

namespace {

// The scanner's instruments at the host: kind 2, type 161; every kind-2 component is broadcast.
constexpr int kInstrumentKind = 2;
constexpr int kScannerType = 161;

constexpr char kNoPick[] = "Please Select a valid OV instrument to connect to.\nYou will need to have OV "
                           "running and the proper instrument added to the model.";

} // namespace

IMPLEMENT_DYNAMIC(DOVLogon, CDialog)

BEGIN_MESSAGE_MAP(DOVLogon, TVXModuleDialog)
ON_BN_CLICKED(IDC_SHOW_ALL, &DOVLogon::OnShowAll)
ON_NOTIFY(NM_DBLCLK, IDC_BROWSE_TREE, &DOVLogon::OnDoubleClick)
END_MESSAGE_MAP()

DOVLogon::DOVLogon(CWnd* parent) : TVXModuleDialog(IDD_OVLOGON, parent) {}

void DOVLogon::DoDataExchange(CDataExchange* dx) {
    TVXModuleDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BROWSE_TREE, m_browseTree);
}

BOOL DOVLogon::OnInitDialog() {
    // Must come first: in MFC the base call runs DoDataExchange, which binds m_browseTree to its
    // control before the tree is used below.
    TVXModuleDialog::OnInitDialog();
    SetIcon(AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr, FALSE);
    m_browseTree.SetPickInfo(m_host, m_instrumentName);
    m_browseTree.InitializeNoRefresh();
    m_browseTree.ClearReturnFilterSet();
    m_browseTree.AddItemToReturnFilterSet(kInstrumentKind, kScannerType);
    m_browseTree.SetBroadcastFilters(kInstrumentKind, 0);
    m_browseTree.RefreshFiltered();
    m_showAll = false;
    // Reads the check box itself, so the first list matches the state the box starts in.
    OnShowAll();
    TVXLanguageSupport::Translate(this, 1);
    return TRUE;
}

void DOVLogon::OnShowAll() {
    m_showAll = IsDlgButtonChecked(m_hWnd, IDC_SHOW_ALL) != 0;
    if (m_showAll) {
        m_browseTree.RefreshAll();
    } else {
        m_browseTree.RefreshFiltered();
    }
}

void DOVLogon::OnOK() {
    // A nonzero result means a valid pick, now held in the three members for the caller. On zero
    // the base OnOK is skipped, which keeps the dialog open.
    if (m_browseTree.GetResult(m_host, m_index, m_instrumentName) != 0) {
        TVXModuleDialog::OnOK();
    } else {
        AfxMessageBox(TVXLanguageSupport::Translate(kNoPick), MB_OK);
    }
}

void DOVLogon::OnDoubleClick(NMHDR*, LRESULT* result) {
    *result = 0;
    OnOK();
}
