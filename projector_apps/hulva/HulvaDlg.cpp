/*
 * Turns the main dialog's clicks, commands and timer into calls on the application object, and
 * shows the values they leave behind. The instrument holds the address, the pattern and target
 * files and the part mode; OnInitDialog copies them into the controls and the handlers store
 * changes back. Part mode and focus pass through m_partMode and m_focus, where Exchange(true)
 * reads the controls and Exchange(false) writes them. The first timer tick starts the connection,
 * and status texts end in SetStatus.
 */
#include "projector_apps/hulva/HulvaDlg.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CRect.h"
#include "platform/mfc/DialogButtons.h"
#include "platform/mfc/MainDialogFrame.h"
#include "platform/rudave/GotoURL.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/DrivePath.h"
#include "platform/win32/ProcessRunner.h"
#include "platform/win32/WinRes.h"
#include "projector_apps/common/DFilterSettings.h"
#include "projector_apps/common/FileChoice.h"
#include "projector_apps/hulva/HulvaApp.h"
#include "projector_apps/hulva/HulvaResources.h"
#include "projector_apps/hulva/OVHulvaProjector.h"

#include <algorithm>
#include <arpa/inet.h>
#include <climits>
#include <fstream>

namespace {

constexpr UINT_PTR kConnectTimer = 1025;

// The pointer is not tested: callers rely on InitInstance deleting the instrument only after the
// dialog is gone.
OVHulvaProjector& instrument() {
    return *GetHulvaApp()->m_pInstrument;
}

} // namespace

// Resume shares its handler with Current, and both part-mode radios share OnPartMode, which reads
// the chosen one through data exchange.
BEGIN_MESSAGE_MAP(HulvaDlg, TVXModuleDialog)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_CONNECT, &HulvaDlg::OnConnect)
ON_BN_CLICKED(IDC_SET_FOCUS, &HulvaDlg::OnSetFocusDistance)
ON_BN_CLICKED(IDC_SHOW_PROJECTOR_WINDOW, &HulvaDlg::OnShowProjectorWindow)
ON_BN_CLICKED(IDC_TOGGLE_CROSS, &HulvaDlg::OnToggleCross)
ON_BN_CLICKED(IDC_CURRENT, &HulvaDlg::OnCurrent)
ON_BN_CLICKED(IDC_RESUME, &HulvaDlg::OnCurrent)
ON_BN_CLICKED(IDC_PAUSE, &HulvaDlg::OnPause)
ON_BN_CLICKED(IDC_NEXT, &HulvaDlg::OnNext)
ON_BN_CLICKED(IDC_PREVIOUS, &HulvaDlg::OnPrevious)
ON_BN_CLICKED(IDC_CHOOSE_PATTERN, &HulvaDlg::OnChoosePattern)
ON_BN_CLICKED(IDC_ADD_TO_PART, &HulvaDlg::OnPartMode)
ON_BN_CLICKED(IDC_MAKE_NEW_PART, &HulvaDlg::OnPartMode)
ON_BN_CLICKED(IDC_FILTER, &HulvaDlg::OnFilter)
ON_BN_CLICKED(IDC_DEF, &HulvaDlg::OnDefault)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_AUTO_ALIGN, &HulvaDlg::OnAutoAlign)
ON_BN_CLICKED(IDC_MP_HELP, &HulvaDlg::OnHelp)
ON_BN_CLICKED(IDC_PING, &HulvaDlg::OnPing)
ON_BN_CLICKED(IDC_CHOOSE_TARGET, &HulvaDlg::OnChooseTarget)
END_MESSAGE_MAP()

HulvaDlg::HulvaDlg(HICON icon, CWnd* parent) : TVXModuleDialog(IDD_HULVA_DIALOG, parent), m_hIcon(icon) {}

// Serves both directions, so a control bound here is read and written by each Exchange call in the
// dialog.
void HulvaDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_DOCKING, m_docking);
    DDX_Radio(dx, IDC_ADD_TO_PART, m_partMode);
    TVXDDXFunctions::DDX_TextTVX(dx, IDC_FOCUS, m_focus);
}

BOOL HulvaDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // A command that the docking wrapper claims ends here and does not reach the message map; the
    // others go on to the handlers.
    if (message == WM_COMMAND && instrument().GetDockWrapper()->OnCommand(wParam, lParam)) {
        *result = 0;
        return TRUE;
    }
    return TVXModuleDialog::OnWndMsg(message, wParam, lParam, result);
}

BOOL HulvaDlg::OnInitDialog() {
    TVXModuleDialog::OnInitDialog();
    OVHulvaProjector& inst = instrument();
    inst.GetDockWrapper()->SetDockingBtnCtrl(&m_docking);
    inst.GetDockWrapper()->CheckDockability(inst.IsConnectedToOV());
    tvx::AppendAboutItem(*this, IDS_ABOUTBOX, IDM_ABOUTBOX);
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    // This text stands when there is no component or its version call raises a COM error; the
    // dialog opens in either case.
    CString version = " NO CONNECTION";
    if (g_pLaserGuide) {
        try {
            version = CString(g_pLaserGuide->GetDllVersion().Utf8());
        } catch (const _com_error&) {
            version = " NO CONNECTION";
        }
    }
    CString status = TVXLang.Translate("AG DLL Version ");
    status += version.str();
    SetStatus(status);
    CString caption = "Hulva ";
    caption += version.str();
    SetWindowText(caption);
    const IPAddressField& address = *inst.ProjectorAddress;
    SendDlgItemMessageW(
        m_hWnd, IDC_PROJECTOR_IP, IPM_SETADDRESS, 0,
        MAKEIPADDRESS(address.m_octet1, address.m_octet2, address.m_octet3, address.m_octet4));
    ShowTargetFile(inst.AutoAlignFile);
    ShowPatternFile(inst.PartName);
    // The field must be set before Exchange(false), which would otherwise select the radio for the
    // default of 1.
    m_partMode = inst.NewPart;
    Exchange(false);
    ShowFilterText();
    inst.SignalInterfaceReady();
    // Connecting is left to a timer tick of 100 ms, so that the device calls start after this
    // method has returned.
    SetTimer(kConnectTimer, 100);
    return TRUE;
}

void HulvaDlg::SetStatus(const CString& text) {
    SetDlgItemText(IDC_STATUS, text);
    // The observer is called after the control is written, so it finds the new text already in the
    // status line.
    if (const auto& observer = GetHulvaApp()->m_statusObserver) {
        observer(text);
    }
}

void HulvaDlg::ShowDeviceStatus(LONG code) {
    if (!g_pLaserGuide) {
        SetStatus("NOT CONNECTED");
        return;
    }
    SetStatus(CString(g_pLaserGuide->GetResultText(code).Utf8()));
}

void HulvaDlg::ShowPatternFile(const CString& path) {
    SetDlgItemText(IDC_PATTERN_FILE, path);
}

void HulvaDlg::ShowTargetFile(const CString& path) {
    SetDlgItemText(IDC_TARGET_FILE, path);
}

// Changes the field and the radios but not the instrument's NewPart; OnPartMode carries the value
// that way. Exchange(false) also writes m_focus into the focus edit, replacing a number typed
// there and not yet read.
void HulvaDlg::SetPartMode(int value) {
    m_partMode = value;
    Exchange(false);
}

void HulvaDlg::ShowFilterText() {
    SetDlgItemText(IDC_FILTER, GetHulvaApp()->GetFilterText());
}

void HulvaDlg::OnTimer(UINT_PTR id) {
    if (id == kConnectTimer) {
        // Killing the timer at its first tick makes the automatic connection a single attempt.
        KillTimer(kConnectTimer);
        // A first octet of 0 counts as no address, and the connection then waits for the button.
        if (instrument().ProjectorAddress->m_octet1 != 0) {
            OnConnect();
        }
    }
    TVXModuleDialog::OnTimer(id);
}

void HulvaDlg::OnConnect() {
    Exchange(true);
    HulvaApp& app = *GetHulvaApp();
    // The result is not tested, so the connection goes ahead even when logging cannot be set.
    app.SetLogging(kLogFile);
    IPAddressField& address = StoreAddress();
    // The address must be accepted before the projector is set online; the first failure skips the
    // rest. StoreAddress has already put the address into the instrument, where it stays after a
    // failure.
    if (!app.SetProjectorIP(address.GetDottedText()) || !app.SetProjectorOnline()) {
        return;
    }
    SHORT focus = 0;
    if (!app.GetFocusDistance(focus)) {
        return;
    }
    m_focus = focus;
    Exchange(false);
}

void HulvaDlg::OnSetFocusDistance() {
    if (!Exchange(true)) {
        return;
    }
    HulvaApp& app = *GetHulvaApp();
    SHORT current = 10;
    // The present distance is fetched first, so that the edit can return to it when the move
    // fails.
    if (!app.GetFocusDistance(current)) {
        return;
    }
    // A typed distance beyond 16 bits is taken at the nearest end, so that it meets the range check
    // instead of wrapping into it.
    const int typed = std::max<int>(SHRT_MIN, std::min<int>(SHRT_MAX, m_focus));
    // For example, a typed 70000 arrives here as 32767, while the cast alone would have made it
    // 4464.
    if (!app.GotoFocusDistance(static_cast<SHORT>(typed))) {
        m_focus = current;
        Exchange(false);
    }
}

void HulvaDlg::OnShowProjectorWindow() {
    if (!g_pLaserGuide) {
        return;
    }
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    SetStatus(TVXLang.Translate("Showing Projector Window..."));
    try {
        // ShowDeviceStatus stands inside the try because it calls the component too. After a COM
        // error control still reaches the last line, which restores the arrow cursor.
        ShowDeviceStatus(g_pLaserGuide->ShowProjectorWindow(1));
    } catch (const _com_error& e) {
        SetStatus(CString(e.ErrorMessage()));
    }
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

void HulvaDlg::OnToggleCross() {
    // The flag belongs to the application and is only read here, so turning the projection off by
    // F7 or Pause makes the next click show the cross again.
    if (g_crossShown != 0) {
        GetHulvaApp()->ProjectionOff();
    } else {
        GetHulvaApp()->ProjectCrossAndRange();
    }
}

void HulvaDlg::OnCurrent() {
    GetHulvaApp()->ProjectPattern(instrument().PartName);
}

// No paused state is kept: this turns the projection off, and Resume projects the file named by
// PartName anew.
void HulvaDlg::OnPause() {
    GetHulvaApp()->ProjectionOff();
}

void HulvaDlg::OnNext() {
    GetHulvaApp()->NextPattern();
}

void HulvaDlg::OnPrevious() {
    GetHulvaApp()->PreviousPattern();
}

void HulvaDlg::OnChoosePattern() {
    const CString title = TVXLang.Translate("Set Pattern (Part) File");
    // The filter holds pairs of label and pattern, each ended by a null, and an empty string
    // closes the list. A missing null would join a label to its pattern.
    const FileChoice choice{title.str(), u"AG Part File (*.txt)\0*.txt\0All Files (*.*)\0*.*\0\0", u"*.txt",
                            u"txt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING};
    OVHulvaProjector& inst = instrument();
    // Only the name is stored and shown; projecting it takes a separate command such as Current or
    // F5.
    inst.PartName = ChooseFileToOpen(m_hWnd, choice);
    ShowPatternFile(inst.PartName);
}

void HulvaDlg::OnPartMode() {
    Exchange(true);
    instrument().NewPart = m_partMode;
}

void HulvaDlg::OnFilter() {
    // The editor works on the application's own settings object, and the caption is refreshed
    // whatever the outcome.
    DFilterSettings::Edit(*GetHulvaApp()->m_pFilterSettings, DFilterSettings::kHulvaTemplate, this);
    ShowFilterText();
}

bool HulvaDlg::AutoAlignCommand() {
    CString path;
    // The edit is read rather than AutoAlignFile, so a path typed by hand counts. A failed
    // alignment returns before the assignment below.
    GetDlgItemText(IDC_TARGET_FILE, path);
    if (!GetHulvaApp()->AutoAlign(path)) {
        return false;
    }
    instrument().AutoAlignFile = path;
    return true;
}

void HulvaDlg::OnChooseTarget() {
    OVHulvaProjector& inst = instrument();
    // An empty answer is stored and shown as well, which clears the former target file.
    inst.AutoAlignFile = GetHulvaApp()->ChooseTargetFile();
    ShowTargetFile(inst.AutoAlignFile);
}

void HulvaDlg::OnHelp() {
    CString path;
    path.Format("%sButtonHelp\\Projectors\\Hulva_MP OpCheck_Command Strings.htm",
                instrument().m_helpFolder.GetString());
    // The existence test uses the path mapped to the local file system, while GotoURL and the
    // error text get the Windows path.
    if (std::ifstream(tvx::MapToLocalPath(path.str())).good()) {
        GotoURL(path.GetString(), 5);
        return;
    }
    CString text;
    text.Format("%s%s", TVXLang.Translate("Could not find Help file:\n").GetString(), path.GetString());
    ::AfxMessageBox(text.GetString(), MB_ICONERROR);
}

void HulvaDlg::OnPing() {
    Exchange(true);
    IPAddressField& address = StoreAddress();
    CString text;
    text.Format("%d.%d.%d.%d", address.m_octet1, address.m_octet2, address.m_octet3, address.m_octet4);
    in_addr checked{};
    // Four bytes printed with %d give numbers from 0 to 255 without leading zeros, the form
    // inet_pton accepts; any other text would end the handler before a process starts.
    if (inet_pton(AF_INET, text.GetString(), &checked) != 1) {
        return;
    }
    tvx::RunProcess({"ping", "-c", "4", text.str()});
}

void HulvaDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the low four bits of a system command internally, so they are masked off:
    // 0x0012 becomes 0x0010, which is item 16.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CDialog about(IDD_ABOUTBOX, this);
        about.DoModal();
        return;
    }
    TVXModuleDialog::OnSysCommand(id, lParam);
}

void HulvaDlg::OnPaint() {
    if (IsIconic()) {
        tvx::PaintIconCentred(*this, m_hIcon);
        return;
    }
    TVXModuleDialog::OnPaint();
}

IPAddressField& HulvaDlg::StoreAddress() {
    DWORD packed = 0;
    SendDlgItemMessageW(m_hWnd, IDC_PROJECTOR_IP, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&packed));
    IPAddressField& address = *instrument().ProjectorAddress;
    // The control packs the first octet into the highest byte, and each cast keeps the low eight
    // bits: 0x01020304 gives 1, 2, 3 and 4.
    address.m_octet1 = static_cast<BYTE>(packed >> 24);
    address.m_octet2 = static_cast<BYTE>(packed >> 16);
    address.m_octet3 = static_cast<BYTE>(packed >> 8);
    address.m_octet4 = static_cast<BYTE>(packed);
    return address;
}
