/*
 * Runs the main window and passes the user's actions on to the Operator client and the instrument,
 * both reached through the application object. OnInitDialog only prepares the controls; a one-time
 * timer tick then connects, fills the fields from the client and tells the host that the interface
 * is ready. The client's m_target and m_offline are the shared state behind the part buttons, and
 * m_units behind the units list. In the other direction the client calls back through
 * LPTProgramLink to add status lines and to read the name fields.
 */
#include "projector_apps/feskar/FeskarDlg.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/DialogButtons.h"
#include "platform/mfc/MainDialogFrame.h"
#include "platform/rudave/GotoURL.h"
#include "platform/rudave/PersistentWnd.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/DrivePath.h"
#include "platform/win32/TextConversion.h"
#include "projector_apps/common/DFilterSettings.h"
#include "projector_apps/common/FileChoice.h"
#include "projector_apps/feskar/AboutDlg.h"
#include "projector_apps/feskar/FeskarApp.h"
#include "projector_apps/feskar/FeskarResources.h"
#include "projector_apps/feskar/OVLPTProjector.h"
#include "projector_apps/feskar/files/LPTPart.h"
#include "projector_apps/feskar/files/Tool.h"
#include "projector_apps/feskar/operator/Blocking.h"
#include "projector_apps/feskar/operator/LPTOperator.h"

#include <filesystem>

namespace {

constexpr char kWindowSection[] = "windows";
constexpr char kDialogPlacementKey[] = "ovlptprojector_maindlg";
constexpr int kDialogPersistType = 9;
constexpr double kAutoAlignSeconds = 120.0;
constexpr int kShowNormal = 5;

// Valid only until CFeskarApp::deleteObjects runs; the dialog meets this because it lives inside
// InitInstance. The same holds for Instrument below.
LPTOperator& Client() {
    return *GetFeskarApp()->m_pOperator;
}

OVLPTProjector& Instrument() {
    return *GetFeskarApp()->m_pInstrument;
}

// Appends ".xml" only where there is no extension: "job7" becomes "job7.xml", while a name with
// another extension stays as it is.
CString WithXmlExtension(const CString& path) {
    return StringHelper::ExtractExtensionFromPathname(path).IsEmpty() ? path + ".xml" : path;
}

} // namespace

BEGIN_MESSAGE_MAP(CFeskarDlg, TVXModuleDialog)
ON_WM_TIMER()
ON_WM_SYSCOMMAND()
ON_WM_DESTROY()
ON_WM_QUERYDRAGICON()
ON_WM_PAINT()
ON_MESSAGE(WM_SHOWWINDOW, &CFeskarDlg::OnShowWindow)
ON_BN_CLICKED(IDC_AUTO_ALIGN, &CFeskarDlg::OnAutoAlign)
ON_BN_CLICKED(IDC_NEXT, &CFeskarDlg::OnNext)
ON_BN_CLICKED(IDC_CURRENT, &CFeskarDlg::OnCurrent)
ON_BN_CLICKED(IDC_PREVIOUS, &CFeskarDlg::OnPrevious)
ON_BN_CLICKED(IDC_PAUSE, &CFeskarDlg::OnPause)
ON_BN_CLICKED(IDC_RESUME, &CFeskarDlg::OnResume)
ON_BN_CLICKED(IDC_TOGGLE_FOV, &CFeskarDlg::OnToggleFieldOfView)
ON_BN_CLICKED(IDC_TOGGLE_CROSS, &CFeskarDlg::OnToggleCross)
ON_BN_CLICKED(IDC_ADD_TO_PROJECTOR_PART, &CFeskarDlg::OnAddToProjectorPart)
ON_BN_CLICKED(IDC_ADD_TO_OFFLINE_PART, &CFeskarDlg::OnAddToOfflinePart)
ON_BN_CLICKED(IDC_BROWSE_PROJECTOR_PART, &CFeskarDlg::OnBrowseProjectorPart)
ON_BN_CLICKED(IDC_SELECT_PART_FILE, &CFeskarDlg::OnSelectPartFile)
ON_BN_CLICKED(IDC_SELECT_TOOL_FILE, &CFeskarDlg::OnSelectToolFile)
ON_CBN_SELCHANGE(IDC_UNITS, &CFeskarDlg::OnUnitsChanged)
ON_BN_CLICKED(IDC_PLY_FILTER, &CFeskarDlg::OnPlyFilter)
ON_BN_CLICKED(IDC_MP_HELP, &CFeskarDlg::OnMPHelp)
ON_BN_CLICKED(IDC_DEF, &CFeskarDlg::OnDefault)
END_MESSAGE_MAP()

CFeskarDlg::CFeskarDlg(CWnd* parent)
    : TVXModuleDialog(IDD, parent), m_hIcon(AfxGetApp()->LoadIcon(IDR_MAINFRAME)) {}

void CFeskarDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_DOCKING, m_docking);
    DDX_Radio(dx, IDC_ADD_TO_PROJECTOR_PART, m_partTarget);
    // The combo box by index.
    if (dx->m_bSaveAndValidate) {
        // CB_GETCURSEL gives -1 when nothing is selected, so m_unitsIndex can be -1 after an
        // exchange.
        m_unitsIndex = static_cast<int>(SendDlgItemMessageW(m_hWnd, IDC_UNITS, CB_GETCURSEL, 0, 0));
    } else {
        SendDlgItemMessageW(m_hWnd, IDC_UNITS, CB_SETCURSEL, static_cast<WPARAM>(m_unitsIndex), 0);
    }
}

BOOL CFeskarDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // A command that the wrapper claims ends here with result 0, and no handler in the message map
    // sees it.
    if (message == WM_COMMAND && Instrument().GetDockWrapper()->OnCommand(wParam, lParam)) {
        *result = 0;
        return TRUE;
    }
    return TVXModuleDialog::OnWndMsg(message, wParam, lParam, result);
}

BOOL CFeskarDlg::OnInitDialog() {
    // The template has no initialisation data here: the units list is filled before the exchange.
    SendDlgItemMessageW(m_hWnd, IDC_UNITS, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"in"));
    // The order of the two entries fixes their indices, which OnUnitsChanged stores unchanged in
    // the client's m_units.
    SendDlgItemMessageW(m_hWnd, IDC_UNITS, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"mm"));
    // Runs the first exchange, which attaches m_docking; the docking wrapper is given that control
    // just below.
    TVXModuleDialog::OnInitDialog();
    OVLPTProjector& instrument = Instrument();
    instrument.GetDockWrapper()->SetDockingBtnCtrl(&m_docking);
    instrument.GetDockWrapper()->CheckDockability(instrument.IsConnectedToOV());
    tvx::AppendAboutItem(*this, IDS_ABOUTBOX, IDM_ABOUTBOX);
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    SetDlgItemText(IDC_PLY_FILTER, Client().GetFilterDescription());
    // Connecting waits half a second for the first tick, so OnInitDialog can return and the dialog
    // can appear first.
    SetTimer(kFirstTick, 500);
    return TRUE;
}

void CFeskarDlg::OnTimer(UINT_PTR id) {
    if (id != kFirstTick) {
        TVXModuleDialog::OnTimer(id);
        return;
    }
    // Stopped before the work starts: a window timer repeats, and a further tick would run the
    // connect sequence again.
    KillTimer(kFirstTick);
    firstTick();
}

void CFeskarDlg::firstTick() {
    LPTOperator& client = Client();
    if (!client.ConnectToOperator()) {
        // Without a connection the quit message ends the dialog's loop, and the host never gets
        // the ready signal.
        PostQuitMessage(0);
        return;
    }
    const bool offline = client.m_offline != 0;
    if (!offline) {
        client.SendCommand("GetOperatorVersion");
    } else {
        SetWindowText("LPT, OFFLINE Mode");
    }
    // Offline forces the offline part button; otherwise the button shows the target that the
    // client already holds.
    m_partTarget = offline ? 1 : client.m_target;
    Exchange(false);
    if (!offline) {
        // A job "Wing" with m_units 0 is labelled "Wing Units: Inches"; a value other than 0 or 1
        // leaves the unit blank.
        const char* units = client.m_units == 0 ? "Inches" : client.m_units == 1 ? "mm" : "";
        CString label;
        label.Format("%s Units: %s", client.m_jobName.GetString(), units);
        SetDlgItemText(IDC_JOB_UNITS, label);
        // While online the units list is locked and the label shows the client's units.
        enable({IDC_UNITS}, false);
    }
    SetDlgItemText(IDC_PROJECTOR_PART, client.m_part->m_name);
    SetDlgItemText(IDC_OFFLINE_PART, client.m_offlinePart->m_name);
    SetDlgItemText(IDC_OFFLINE_TOOL, client.m_offlineTool->m_name);
    if (offline) {
        client.m_target = 1;
        enable({IDC_TOGGLE_FOV, IDC_TOGGLE_CROSS, IDC_AUTO_ALIGN, IDC_NEXT, IDC_CURRENT, IDC_PREVIOUS,
                IDC_PAUSE, IDC_RESUME, IDC_PROJECTOR_PART},
               false);
        enable({IDC_SELECT_TOOL_FILE, IDC_OFFLINE_TOOL, IDC_OFFLINE_TOOL_LABEL}, true);
        // Clear empties the name, so it is taken first.
        const CString name = client.m_offlinePart->m_name;
        client.m_offlinePart->Clear();
        client.m_offlinePart->ReadFile(name);
        // Puts the name back after Clear, in the client's part and in the edit field alike.
        SetOfflinePartName(name);
        enable({IDC_UNITS}, true);
        // The units index is taken from the client only in offline mode, so a second exchange is
        // needed to show it in the list.
        m_unitsIndex = client.m_units;
        Exchange(false);
    }
    // Comes last, so that the host is told only when the fields and buttons show their final
    // state.
    Instrument().SignalInterfaceReady();
}

void CFeskarDlg::enable(std::initializer_list<int> ids, bool on) {
    for (const int id : ids) {
        ::EnableWindow(::GetDlgItem(m_hWnd, id), on ? TRUE : FALSE);
    }
}

void CFeskarDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the low four bits of a system command for itself, so they are masked off;
    // IDM_ABOUTBOX must therefore have those bits clear.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    TVXModuleDialog::OnSysCommand(id, lParam);
}

LRESULT CFeskarDlg::OnShowWindow(WPARAM show, LPARAM) {
    const LRESULT result = Default();
    // Only showing restores the position; the hide message passes here too, with show 0.
    if (show != 0) {
        PersistentWnd::RestoreWndRect(kWindowSection, kDialogPlacementKey, this, kDialogPersistType);
    }
    return result;
}

void CFeskarDlg::OnDestroy() {
    // Must come before the base class handling, while the window still has a rectangle to save.
    PersistentWnd::SaveWndRect(kWindowSection, kDialogPlacementKey, this, kDialogPersistType);
    TVXModuleDialog::OnDestroy();
}

void CFeskarDlg::OnPaint() {
    // A minimised window has no dialog surface to paint, so the icon is drawn by hand.
    if (IsIconic()) {
        tvx::PaintIconCentred(*this, m_hIcon);
        return;
    }
    TVXModuleDialog::OnPaint();
}

HCURSOR CFeskarDlg::OnQueryDragIcon() {
    return m_hIcon;
}

// The items count from 0 and the first is dropped: "Start,0,Done\r\n" shows as "0, Done". Anything
// after the third item is ignored.
void CFeskarDlg::AddStatusLine(const CString& reply) {
    const CString second = StringHelper::GetCSVItem(reply, 1);
    const CString third = StringHelper::RemoveCharacters(StringHelper::GetCSVItem(reply, 2), "\r\n");
    CString line = second;
    line += ", ";
    line += third.str();
    addStatusText(line);
}

void CFeskarDlg::AddPlainStatusLine(const CString& line) {
    addStatusText(line);
}

void CFeskarDlg::addStatusText(const CString& text) {
    // Above kMaxStatusLines the list starts again; the newest line is always in view (the headless
    // list has no top index or scroll bars to set).
    if (SendDlgItemMessageW(m_hWnd, IDC_STATUS_LIST, LB_GETCOUNT, 0, 0) > kMaxStatusLines) {
        SendDlgItemMessageW(m_hWnd, IDC_STATUS_LIST, LB_RESETCONTENT, 0, 0);
    }
    // A named local keeps the converted text alive until the list box has taken it; the message is
    // handled before the call returns.
    const std::u16string wide = tvx::Utf8ToUtf16(text.str());
    SendDlgItemMessageW(m_hWnd, IDC_STATUS_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void CFeskarDlg::SetCaption(const CString& caption) {
    SetWindowText(caption);
}

// Reads the control itself, so the client gets what the field shows now, typed text included. The
// two getters below do the same.
CString CFeskarDlg::GetProjectorPartField() {
    CString text;
    GetDlgItemText(IDC_PROJECTOR_PART, text);
    return text;
}

CString CFeskarDlg::GetOfflinePartField() {
    CString text;
    GetDlgItemText(IDC_OFFLINE_PART, text);
    return text;
}

CString CFeskarDlg::GetOfflineToolField() {
    CString text;
    GetDlgItemText(IDC_OFFLINE_TOOL, text);
    return text;
}

void CFeskarDlg::SetOfflineToolField(const CString& name) {
    SetDlgItemText(IDC_OFFLINE_TOOL, name);
}

CString CFeskarDlg::GetOperatorComputer() {
    return Instrument().m_operatorComputer;
}

bool CFeskarDlg::SendProjectorTransform() {
    return Instrument().SendProjectorTransform();
}

void CFeskarDlg::SetOfflinePartName(const CString& name) {
    const CString file = WithXmlExtension(StringHelper::StripSpaces(name));
    // The client's record and the edit field get the same text, so the two do not drift apart.
    Client().m_offlinePart->m_name = file;
    SetDlgItemText(IDC_OFFLINE_PART, file);
}

void CFeskarDlg::OnAutoAlign() {
    LPTOperator& client = Client();
    // Set before the command goes out, because setting it later could overwrite a change made by a
    // quick reply. Wait is given the flag's address, so it can see the flag change while it runs,
    // and a limit of 120 seconds.
    client.m_pendingAutoAlignment = 1;
    AddPlainStatusLine("StartAutoAlignment command sent...");
    client.SendCommand("StartAutoAlignment");
    Blocking(kAutoAlignSeconds, &client.m_pendingAutoAlignment).Wait();
}

void CFeskarDlg::OnNext() {
    Client().ProjectNextLayer();
}

void CFeskarDlg::OnCurrent() {
    Client().StartProjection();
}

void CFeskarDlg::OnPrevious() {
    Client().ProjectPreviousLayer();
}

void CFeskarDlg::OnPause() {
    Client().PauseProjection();
}

void CFeskarDlg::OnResume() {
    Client().ContinueProjection();
}

void CFeskarDlg::OnToggleFieldOfView() {
    Client().ToggleFieldOfView();
}

void CFeskarDlg::OnToggleCross() {
    Client().ToggleCross();
}

void CFeskarDlg::OnAddToProjectorPart() {
    LPTOperator& client = Client();
    // The projector part can be chosen only with a connection. Without one the button is pushed
    // back to the offline part, and the client stays in offline mode with target 1.
    if (client.m_connected != 0) {
        Exchange(true);
        client.m_target = 0;
        client.m_offline = 0;
        enable({IDC_UNITS}, false);
        return;
    }
    m_partTarget = 1;
    // Also rewrites the units list, from the index that OnUnitsChanged keeps current.
    Exchange(false);
    client.m_target = 1;
    client.m_offline = 1;
}

void CFeskarDlg::OnAddToOfflinePart() {
    LPTOperator& client = Client();
    Exchange(true);
    client.m_target = 1;
    // Only the mode changes: m_connected is left alone, so a connected client can return through
    // OnAddToProjectorPart.
    client.m_offline = 1;
    enable({IDC_UNITS}, true);
}

void CFeskarDlg::OnBrowseProjectorPart() {
    CString name;
    if (Client().BrowseDatabasePart(name)) {
        // Changes only the field, not the client's m_part; a cancelled browse leaves the old text.
        SetDlgItemText(IDC_PROJECTOR_PART, WithXmlExtension(StringHelper::StripSpaces(name)));
    }
}

// The filter is a row of zero-terminated texts ended by an empty one. It travels as a raw pointer
// because a conversion to an ordinary string would stop at the first zero.
CString CFeskarDlg::chooseFile(const char* title, const char16_t* filter) {
    const CString caption = TVXLang.Translate(title);
    return ChooseFileToOpen(m_hWnd,
                            {caption.str(), filter, u"*.xml", u"xml", OFN_HIDEREADONLY | OFN_ENABLESIZING});
}

void CFeskarDlg::OnSelectPartFile() {
    const CString path =
        chooseFile("Select Part File...", u"Offline Part File (*.xml)\0*.xml\0All Files (*.*)\0*.*\0\0");
    if (path.IsEmpty()) {
        return;
    }
    const CString file = WithXmlExtension(path);
    LPTPart& part = *Client().m_offlinePart;
    // Empties the part before reading, so nothing of the previous one remains. Clear also takes
    // the name, which is why SetOfflinePartName follows the read.
    part.Clear();
    part.ReadFile(file);
    SetOfflinePartName(file);
}

void CFeskarDlg::OnSelectToolFile() {
    const CString path =
        chooseFile("Select Tool File...", u"Offline Tool File (*.xml)\0*.xml\0All Files (*.*)\0*.*\0\0");
    if (path.IsEmpty()) {
        return;
    }
    // The tool file is not read here; its name waits in the field until GetOfflineToolField
    // fetches it.
    SetDlgItemText(IDC_OFFLINE_TOOL, StringHelper::StripSpaces(WithXmlExtension(path)));
}

void CFeskarDlg::OnUnitsChanged() {
    // Reads the list into m_unitsIndex first; otherwise the client would get the previous choice.
    Exchange(true);
    Client().m_units = m_unitsIndex;
}

void CFeskarDlg::OnPlyFilter() {
    // Works on the client's own filter, so the description is built afresh from it afterwards,
    // however the dialog was closed.
    DFilterSettings::Edit(*Client().m_filter, DFilterSettings::kFeskarTemplate, this);
    SetDlgItemText(IDC_PLY_FILTER, Client().GetFilterDescription());
}

void CFeskarDlg::OnMPHelp() {
    CString page;
    // No separator is inserted, so m_helpFolder must end with one.
    page.Format("%sButtonHelp\\Projectors\\LPT_MP OpCheck_Command Strings.htm",
                Instrument().m_helpFolder.GetString());
    std::error_code error;
    // The mapped path serves only this check, and GotoURL gets the page as written. With the error
    // argument, a path that cannot be examined leads to the message below and not to an exception.
    if (std::filesystem::is_regular_file(tvx::MapToLocalPath(page.str()), error)) {
        GotoURL(page, kShowNormal);
        return;
    }
    CString text = TVXLang.Translate("Could not find Help file:\n");
    text += page.str();
    MessageBox(text, nullptr, MB_ICONERROR);
}
