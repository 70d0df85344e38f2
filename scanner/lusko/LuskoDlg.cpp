/*
 * Connects the main dialog's controls with the instrument and the scanner interactor. OnInitDialog
 * fills the controls from the instrument; the step buttons change a name and store it back at
 * once; closing or destroying the window copies everything back. Start Scan goes straight to the
 * interactor. The public getters and setters let other code read and change the same controls
 * while the dialog is open.
 */
#include "scanner/lusko/LuskoDlg.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CRect.h"
#include "platform/mfc/MainDialogFrame.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/WinUser.h"
#include "scanner/bridge/CreaformInteractor.h"
#include "scanner/instrument/LuskoResources.h"
#include "scanner/instrument/NameStep.h"
#include "scanner/instrument/OVLusko.h"
#include "scanner/lusko/AboutDlg.h"

#include <string>

BEGIN_MESSAGE_MAP(CLuskoDlg, TVXModuleDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_START_SCAN, &CLuskoDlg::OnStartScan)
ON_BN_CLICKED(IDC_GROUP_INC, &CLuskoDlg::OnGroupInc)
ON_BN_CLICKED(IDC_GROUP_DEC, &CLuskoDlg::OnGroupDec)
ON_BN_CLICKED(IDC_TARGET_INC, &CLuskoDlg::OnTargetInc)
ON_BN_CLICKED(IDC_TARGET_DEC, &CLuskoDlg::OnTargetDec)
ON_BN_CLICKED(IDC_CLOUD_INC, &CLuskoDlg::OnCloudInc)
ON_BN_CLICKED(IDC_CLOUD_DEC, &CLuskoDlg::OnCloudDec)
ON_BN_CLICKED(IDC_STL_INC, &CLuskoDlg::OnStlInc)
ON_BN_CLICKED(IDC_STL_DEC, &CLuskoDlg::OnStlDec)
ON_BN_CLICKED(IDC_CLOUD_CHECK, &CLuskoDlg::OnCloudCheck)
ON_BN_CLICKED(IDC_STL_CHECK, &CLuskoDlg::OnStlCheck)
ON_BN_CLICKED(IDC_DEF, &CLuskoDlg::OnDefault)
END_MESSAGE_MAP()

CLuskoDlg::CLuskoDlg(OVLusko& instrument, CreaformInteractor& interactor, CWnd* parent)
    : TVXModuleDialog(IDD_LUSKO_DIALOG, parent), m_instrument(instrument), m_interactor(interactor),
      m_groupPicker(&instrument), m_collectionPicker(&instrument),
      m_hIcon(AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr) {}

// Attaches the two pickers and the docking button to their controls. The base OnInitDialog
// triggers this, so they are usable only after that call.
void CLuskoDlg::DoDataExchange(CDataExchange* dx) {
    TVXModuleDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GROUP, m_groupPicker);
    DDX_Control(dx, IDC_COLLECTION, m_collectionPicker);
    DDX_Control(dx, IDC_DOCKING, m_dockButton);
}

BOOL CLuskoDlg::OnInitDialog() {
    TVXModuleDialog::OnInitDialog();
    tvx::AppendAboutItem(*this, IDS_ABOUTBOX, IDM_ABOUTBOX);
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    DockWrapper* dock = m_instrument.GetDockWrapper();
    // The wrapper gets the button first, so that it is in place when dockability is checked.
    dock->SetDockingBtnCtrl(&m_dockButton);
    dock->CheckDockability(m_instrument.IsConnectedToOV());

    SetDlgItemText(IDC_COLLECTION, m_instrument.m_collectionName);
    SetDlgItemText(IDC_GROUP, m_instrument.m_groupName);
    SetDlgItemText(IDC_TARGET, m_instrument.m_targetName);
    SetDlgItemText(IDC_CLOUD, m_instrument.m_cloudName);
    SetDlgItemText(IDC_STL_PATH, m_instrument.m_stlPath);
    // Runs after the stored names are in the controls, so the defaults fill only what is really
    // blank.
    FixBlankNames();

    CheckDlgButton(m_hWnd, IDC_CLOUD_CHECK, m_instrument.m_sendCloud ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_STL_CHECK, m_instrument.m_exportSTL ? BST_CHECKED : BST_UNCHECKED);
    // Setting a check by code sends no click, so both handlers are called by hand to enable or
    // grey the edits to match.
    OnCloudCheck();
    OnStlCheck();

    m_interactor.SetProbeNameAndOffset();
    // Comes last, when names, choices and probe are already set up.
    m_instrument.SignalInterfaceReady();
    return TRUE;
}

BOOL CLuskoDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_COMMAND) {
        return TVXModuleDialog::OnWndMsg(message, wParam, lParam, result);
    }
    // Zero from the wrapper means it did not take the command, which then goes through the
    // dialog's own message map. The result of that call is dropped and TRUE is returned either
    // way.
    if (m_instrument.GetDockWrapper()->OnCommand(wParam, lParam) == 0) {
        TVXModuleDialog::OnWndMsg(message, wParam, lParam, result);
    }
    return TRUE;
}

// Only group and target get a default; collection, cloud name and STL path may stay empty.
void CLuskoDlg::FixBlankNames() {
    if (text(IDC_GROUP).IsEmpty()) {
        SetDlgItemText(IDC_GROUP, TVXLang.Translate("Main"));
    }
    if (text(IDC_TARGET).IsEmpty()) {
        SetDlgItemText(IDC_TARGET, TVXLang.Translate("1"));
    }
}

CString CLuskoDlg::text(int id) const {
    CString value;
    GetDlgItemText(id, value);
    return value;
}

bool CLuskoDlg::checked(int id) const {
    return IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED;
}

CString CLuskoDlg::GetCollectionName() {
    return text(IDC_COLLECTION);
}

CString CLuskoDlg::GetGroupName() {
    return text(IDC_GROUP);
}

CString CLuskoDlg::GetTargetName() {
    return text(IDC_TARGET);
}

CString CLuskoDlg::GetCloudName() {
    return text(IDC_CLOUD);
}

// Returns the path with its extension even when the user typed none, so the result can differ from
// the text in the control.
CString CLuskoDlg::GetSTLPath() {
    return OVLusko::StlPathWithExtension(text(IDC_STL_PATH));
}

void CLuskoDlg::SetCollectionName(const CString& name) {
    SetDlgItemText(IDC_COLLECTION, name);
}

void CLuskoDlg::SetGroupName(const CString& name) {
    SetDlgItemText(IDC_GROUP, name);
}

void CLuskoDlg::SetTargetName(const CString& name) {
    SetDlgItemText(IDC_TARGET, name);
}

void CLuskoDlg::DisplayInstColNameIdx(const CString& name) {
    CString shown;
    shown.Format("%s", name.GetString());
    SetDlgItemText(IDC_INSTRUMENT, shown);
}

bool CLuskoDlg::SendCloud() {
    return checked(IDC_CLOUD_CHECK);
}

bool CLuskoDlg::SendSTL() {
    return checked(IDC_STL_CHECK);
}

// A negative diameter means there is no size to show, and only the name appears. Zero still counts
// as a size. With the untranslated format, a 6 mm probe named A reads "A - 6.000000 mm".
void CLuskoDlg::SetProbeNameAndOffset(const CString& name, float diameter) {
    CString shown;
    if (diameter >= 0.0f) {
        shown.Format(TVXLang.Translate("%s - %f mm"), name.GetString(), static_cast<double>(diameter));
    } else {
        shown.Format(TVXLang.Translate("%s"), name.GetString());
    }
    SetDlgItemText(IDC_PROBE, shown);
}

// Steps the text as it stands in the control, including anything the user has typed since the last
// step.
void CLuskoDlg::stepControl(int id, int step) {
    SetDlgItemText(id, tvx::lusko::StepName(text(id), step));
    if (CWnd* control = GetDlgItem(id)) {
        ::SetFocus(control->m_hWnd);
    }
}

void CLuskoDlg::IncrementGroup(int step) {
    stepControl(IDC_GROUP, step);
}

void CLuskoDlg::IncrementTarget(int step) {
    stepControl(IDC_TARGET, step);
}

void CLuskoDlg::IncrementCloud(int step) {
    stepControl(IDC_CLOUD, step);
}

void CLuskoDlg::IncrementSTLPath(int step) {
    std::string path = GetSTLPath().str();
    // StepName must work on the name itself, so the four characters of the extension come off
    // first and go back on afterwards. The resize relies on GetSTLPath having added them.
    path.resize(path.size() - 4); // GetSTLPath ends in ".stl"
    CString stepped = tvx::lusko::StepName(CString(path), step);
    stepped += ".stl";
    SetDlgItemText(IDC_STL_PATH, stepped);
    if (CWnd* control = GetDlgItem(IDC_STL_PATH)) {
        ::SetFocus(control->m_hWnd);
    }
}

// IncrementGroup changes only the control. The step methods also store the new text in the
// instrument, so it is current before the dialog closes.
void CLuskoDlg::stepGroup(int step) {
    IncrementGroup(step);
    m_instrument.m_groupName = GetGroupName();
}

void CLuskoDlg::stepTarget(int step) {
    IncrementTarget(step);
    m_instrument.m_targetName = GetTargetName();
}

void CLuskoDlg::stepCloud(int step) {
    IncrementCloud(step);
    m_instrument.m_cloudName = GetCloudName();
}

void CLuskoDlg::stepStl(int step) {
    IncrementSTLPath(step);
    // Reads the path back through GetSTLPath, so the instrument's copy carries the extension.
    m_instrument.m_stlPath = GetSTLPath();
}

// Entry for callers that hold only the ILuskoDialog interface; it does the same as the cloud's
// plus button.
void CLuskoDlg::OnBnClickedButtonIncCloud() {
    stepCloud(1);
}

void CLuskoDlg::OnBnClickedButtonIncStlPath() {
    stepStl(1);
}

// An unchecked box greys the edit but keeps its text, which still reaches the instrument on
// closing.
void CLuskoDlg::OnCloudCheck() {
    if (CWnd* edit = GetDlgItem(IDC_CLOUD)) {
        edit->EnableWindow(SendCloud() ? TRUE : FALSE);
    }
}

void CLuskoDlg::OnStlCheck() {
    if (CWnd* edit = GetDlgItem(IDC_STL_PATH)) {
        edit->EnableWindow(SendSTL() ? TRUE : FALSE);
    }
}

void CLuskoDlg::OnStartScan() {
    m_interactor.StartScanSession();
}

void CLuskoDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the low four bits of a system command id internally, so they are masked off
    // before comparing.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    TVXModuleDialog::OnSysCommand(id, lParam);
}

void CLuskoDlg::OnPaint() {
    if (IsIconic()) {
        tvx::PaintIconCentred(*this, m_hIcon);
        return;
    }
    TVXModuleDialog::OnPaint();
}

HCURSOR CLuskoDlg::OnQueryDragIcon() {
    return m_hIcon;
}

void CLuskoDlg::copyToInstrument() {
    // Without this test a late call would read empty texts and overwrite the instrument's names
    // with them.
    if (GetDlgItem(IDC_STL_PATH) == nullptr) {
        return; // the controls are gone
    }
    m_instrument.m_collectionName = GetCollectionName();
    m_instrument.m_groupName = GetGroupName();
    m_instrument.m_targetName = GetTargetName();
    m_instrument.m_cloudName = GetCloudName();
    m_instrument.m_stlPath = GetSTLPath();
    m_instrument.m_sendCloud = SendCloud();
    m_instrument.m_exportSTL = SendSTL();
}

void CLuskoDlg::OnClose() {
    // The copy comes before the base handler, which may end the dialog.
    copyToInstrument();
    TVXModuleDialog::OnClose();
}

void CLuskoDlg::OnDestroy() {
    // Catches endings that bypass OnClose. A window receives WM_DESTROY before its children are
    // destroyed, so the controls can still be read. After a normal close this simply copies the
    // values again.
    copyToInstrument();
    TVXModuleDialog::OnDestroy();
}
