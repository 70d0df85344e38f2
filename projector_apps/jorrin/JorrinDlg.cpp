/*
 * Runs the main window, whose buttons and fields pass paths and part mode to the instrument and
 * colour, projection and alignment requests to the device. Shortly after opening, a one-shot timer
 * connects the device, and the program quits if that fails. The numbers and radio choices live in
 * members and cross to the controls through DoDataExchange: Exchange(true) reads the controls,
 * Exchange(false) writes them. The file paths bypass this exchange and are read from and written
 * to their fields directly.
 */
#include "projector_apps/jorrin/JorrinDlg.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CRect.h"
#include "platform/mfc/DialogButtons.h"
#include "platform/mfc/MainDialogFrame.h"
#include "platform/rudave/GotoURL.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/DrivePath.h"
#include "platform/win32/TextConversion.h"
#include "projector/casmir/Exports.h"
#include "projector_apps/common/FileChoice.h"
#include "projector_apps/jorrin/JorrinIds.h"
#include "projector_apps/jorrin/OVKSTProjector.h"
#include "projector_apps/jorrin/Projector.h"

#include <cstdio>

namespace {} // namespace

BEGIN_MESSAGE_MAP(CJorrinDlg, TVXModuleDialog)
ON_WM_TIMER()
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_CLOSE()
ON_BN_CLICKED(IDC_CHOOSE_PATTERN, &CJorrinDlg::OnChoosePattern)
ON_BN_CLICKED(IDC_CURRENT, &CJorrinDlg::OnCurrent)
ON_BN_CLICKED(IDC_PAUSE, &CJorrinDlg::OnPause)
ON_BN_CLICKED(IDC_RESUME, &CJorrinDlg::OnResume)
ON_BN_CLICKED(IDC_ADD_TO_PART, &CJorrinDlg::OnPartMode)
ON_BN_CLICKED(IDC_MAKE_NEW_PART, &CJorrinDlg::OnPartMode)
ON_BN_CLICKED(IDC_NEXT, &CJorrinDlg::OnNext)
ON_BN_CLICKED(IDC_PREVIOUS, &CJorrinDlg::OnPrevious)
ON_BN_CLICKED(IDC_MP_HELP, &CJorrinDlg::OnMpHelp)
ON_BN_CLICKED(IDC_MAIN_DEF, &CJorrinDlg::OnDefault)
ON_BN_CLICKED(IDC_TOGGLE_CROSS, &CJorrinDlg::OnToggleCross)
ON_BN_CLICKED(IDC_RED, &CJorrinDlg::OnRed)
ON_BN_CLICKED(IDC_GREEN, &CJorrinDlg::OnGreen)
ON_BN_CLICKED(IDC_YELLOW, &CJorrinDlg::OnYellow)
ON_BN_CLICKED(IDC_AUTO_ALIGN, &CJorrinDlg::OnAutoAlign)
ON_BN_CLICKED(IDC_CHOOSE_ALIGNMENT, &CJorrinDlg::OnChooseAlignment)
ON_BN_CLICKED(IDC_STATUS_DIALOG, &CJorrinDlg::OnStatus)
ON_BN_CLICKED(IDC_PROPERTIES_DIALOG, &CJorrinDlg::OnProperties)
ON_BN_CLICKED(IDC_FILTER_BUTTON, &CJorrinDlg::OnFilter)
END_MESSAGE_MAP()

CJorrinDlg::CJorrinDlg(OVKSTProjector& instrument, Jorrin::Projector& device, CWnd* parent)
    : TVXModuleDialog(IDD_JORRIN_DIALOG, parent), m_instrument(instrument), m_device(device) {}

void CJorrinDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_DOCKING, m_docking);
    // A radio group is bound through its first button, and the member holds the zero-based
    // position of the checked one.
    DDX_Radio(dx, IDC_ADD_TO_PART, m_partMode);
    DDX_Radio(dx, IDC_RED, m_colour);
    TVXDDXFunctions::DDX_TextTVX(dx, IDC_INTENSITY, m_intensity);
    TVXDDXFunctions::DDX_TextTVX(dx, IDC_SEARCH_RADIUS, m_searchRadius);
    TVXDDXFunctions::DDX_TextTVX(dx, IDC_SEARCH_TIMEOUT, m_searchTimeout);
}

// Commands are offered to the dock wrapper first and reach the message map only when it returns 0.
// Either way the message is reported as handled with result 0.
BOOL CJorrinDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        if (m_instrument.GetDockWrapper()->OnCommand(wParam, lParam) == 0) {
            TVXModuleDialog::OnWndMsg(message, wParam, lParam, result);
        }
        *result = 0;
        return TRUE;
    }
    return TVXModuleDialog::OnWndMsg(message, wParam, lParam, result);
}

BOOL CJorrinDlg::OnInitDialog() {
    TVXModuleDialog::OnInitDialog();
    m_instrument.GetDockWrapper()->SetDockingBtnCtrl(&m_docking);
    m_instrument.GetDockWrapper()->CheckDockability(m_instrument.IsConnectedToOV());
    tvx::AppendAboutItem(*this, IDS_ABOUTBOX, IDM_ABOUTBOX);
    m_hIcon = AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDI_JORRIN) : nullptr;
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    // Connecting is left to a timer of 300 ms so that OnInitDialog can return before the device is
    // contacted.
    SetTimer(kConnectTimer, 300);
    return TRUE;
}

void CJorrinDlg::OnTimer(UINT_PTR id) {
    if (id == kConnectTimer) {
        // The timer is stopped before Connect; otherwise it would keep firing and a slow
        // connection could be followed by a second attempt.
        KillTimer(kConnectTimer);
        if (m_device.Connect()) {
            SetFilterCaption(m_device.m_filters->GetFilterDescription());
            SetDlgItemText(IDC_INSTRUMENT_LABEL, m_instrument.m_instrumentName);
            // Device code 2 is green; the radio group counts from 0, so there the same colour is
            // 1.
            m_device.m_colour = 2;
            ShowAlignmentPath(m_instrument.m_alignmentPath);
            ShowProjectionPath(m_instrument.m_projectionPath);
            m_instrument.SignalInterfaceReady();
        } else {
            // Readiness is signalled after a failed connection too, and before the quit message is
            // posted.
            m_instrument.SignalInterfaceReady();
            PostQuitMessage(0);
        }
    }
    TVXModuleDialog::OnTimer(id);
}

void CJorrinDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the low four bits of a system command for itself, so they are masked off before
    // comparing.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        TVXModuleDialog about(IDD_ABOUTBOX, this);
        about.DoModal();
        return;
    }
    TVXModuleDialog::OnSysCommand(id, lParam);
}

void CJorrinDlg::OnPaint() {
    if (IsIconic()) {
        tvx::PaintIconCentred(*this, m_hIcon);
        return;
    }
    TVXModuleDialog::OnPaint();
}

void CJorrinDlg::OnClose() {
    // Projection is stopped while the window still exists, before the base class handles the
    // close.
    m_device.Stop();
    TVXModuleDialog::OnClose();
}

// Without a window the members are returned as they stand, so a caller gets the last known
// numbers.
Jorrin::DialogValues CJorrinDlg::ReadDialog() {
    if (m_hWnd != nullptr) {
        Exchange(true);
    }
    return {m_intensity, m_searchRadius, m_searchTimeout};
}

// The members are set even without a window. With one, Exchange(false) rewrites every bound value,
// the radio groups included.
void CJorrinDlg::WriteDialog(const Jorrin::DialogValues& values) {
    m_intensity = values.intensityPercent;
    m_searchRadius = values.searchRadiusDeg;
    m_searchTimeout = values.searchTimeoutSec;
    if (m_hWnd != nullptr) {
        Exchange(false);
    }
}

void CJorrinDlg::ShowAlignmentPath(const CString& path) {
    if (m_hWnd != nullptr) {
        SetDlgItemText(IDC_ALIGNMENT_FILE, path);
    }
}

void CJorrinDlg::ShowProjectionPath(const CString& path) {
    if (m_hWnd != nullptr) {
        SetDlgItemText(IDC_PATTERN_FILE, path);
    }
}

void CJorrinDlg::SetDeviceLabel(const CString& text) {
    if (m_hWnd != nullptr) {
        SetDlgItemText(IDC_DEVICE_LABEL, text);
    }
}

// Changes the displayed choice only; the instrument's m_newPart is set by OnPartMode, when a
// button is clicked.
void CJorrinDlg::SetPartMode(int mode) {
    m_partMode = mode;
    if (m_hWnd != nullptr) {
        Exchange(false);
    }
}

// Takes the radio position, not the device's colour code, and leaves the device's m_colour as it
// is.
void CJorrinDlg::SetColourChoice(int choice) {
    m_colour = choice;
    if (m_hWnd != nullptr) {
        Exchange(false);
    }
}

void CJorrinDlg::SetFilterCaption(const CString& caption) {
    if (m_hWnd != nullptr) {
        SetDlgItemText(IDC_FILTER_BUTTON, caption);
    }
}

// The buffer has room for 1023 characters and the terminator; longer text is cut off. The wide
// text is converted to UTF-8 for CString.
CString CJorrinDlg::fieldText(int id) const {
    WCHAR text[1024] = {};
    GetDlgItemTextW(m_hWnd, id, text, 1024);
    return CString(tvx::Utf16ToUtf8(text));
}

// The filter is a list of label and pattern pairs separated by null characters and closed by an
// extra one, which is why the callers' literals spell out each \0. A save dialog is used, so the
// name of a file that does not exist yet can be chosen.
CString CJorrinDlg::chooseFile(const char* title, const char16_t* filter) {
    const CString caption = TVXLang.Translate(title);
    return ChooseFileToSave(m_hWnd, {caption.str(), filter, u"*.txt", u"txt",
                                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING});
}

void CJorrinDlg::OnChoosePattern() {
    const CString chosen =
        chooseFile("Set Projection File", u"KST Projection File (*.txt)\0*.txt\0All Files (*.*)\0*.*\0\0");
    if (!chosen.IsEmpty()) {
        m_instrument.m_projectionPath = chosen;
    }
    ShowProjectionPath(chosen);
}

void CJorrinDlg::OnChooseAlignment() {
    const CString chosen = chooseFile("Set Alignment (Registration) File",
                                      u"KST Target File (*.txt)\0*.txt\0All Files (*.*)\0*.*\0\0");
    if (!chosen.IsEmpty()) {
        m_instrument.m_alignmentPath = chosen;
    }
    ShowAlignmentPath(chosen);
}

// The path comes from the field rather than from the stored value, so text typed by hand counts.
void CJorrinDlg::OnCurrent() {
    m_instrument.m_projectionPath = fieldText(IDC_PATTERN_FILE);
    if (m_device.ProjectFile(m_instrument.m_projectionPath)) {
        ShowProjectionPath(m_instrument.m_projectionPath);
    }
}

void CJorrinDlg::OnPause() {
    m_device.Stop();
}

// Projects the whole file again from the stored path; unlike OnCurrent it does not look at the
// field.
void CJorrinDlg::OnResume() {
    m_device.ProjectFile(m_instrument.m_projectionPath);
}

// Serves both part buttons; the exchange tells which one is checked, 0 for adding to the part and
// 1 for a new one.
void CJorrinDlg::OnPartMode() {
    Exchange(true);
    m_instrument.m_newPart = m_partMode;
}

// Moves to the neighbouring part file and projects it, wrapping at both ends. The field's text is
// stored in the instrument first, before the device lists the files.
void CJorrinDlg::step(bool forward) {
    if (m_hWnd == nullptr) {
        return;
    }
    m_instrument.m_projectionPath = fieldText(IDC_PATTERN_FILE);
    CStringArray files;
    const int current = m_device.ListPartFiles(files);
    const int count = static_cast<int>(files.GetSize());
    // An empty list must leave here, as the remainder below would divide by zero.
    if (count == 0) {
        return;
    }
    int next = 0;
    // A negative position means the present file is not in the list: forward then starts at the
    // first file, backward at the last.
    if (current < 0) {
        next = forward ? 0 : count - 1;
    } else {
        // With three files, forward from 2 gives 3 % 3 = 0 and backward from 0 gives 2 % 3 = 2.
        // Adding count - 1 instead of subtracting 1 keeps the value from going negative.
        next = forward ? (current + 1) % count : (current + count - 1) % count;
    }
    m_instrument.m_projectionPath = files[next];
    // The field changes only when projecting succeeded. After a failure it still names the earlier
    // file, and the next step reads its path from there.
    if (m_device.ProjectFile(m_instrument.m_projectionPath)) {
        ShowProjectionPath(m_instrument.m_projectionPath);
    }
}

void CJorrinDlg::OnMpHelp() {
    CString page;
    page.Format("%sButtonHelp\\Projectors\\KST_MP OpCheck_Command Strings.htm",
                m_instrument.m_helpFolder.GetString());
    // The file is opened merely to see whether it exists. The mapped path serves this test, while
    // GotoURL gets the page's path in its Windows form.
    if (std::FILE* file = std::fopen(tvx::MapToLocalPath(page.str()).c_str(), "rb")) {
        std::fclose(file);
        GotoURL(page, 5);
        return;
    }
    CString text = TVXLang.Translate("Could not find Help file:\n");
    text += page.str();
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

void CJorrinDlg::OnToggleCross() {
    m_device.ToggleCross();
}

// The exchange brings the radio member up to date; the device gets the code passed in, which
// counts from 1.
void CJorrinDlg::onColour(int colour) {
    Exchange(true);
    m_device.m_colour = static_cast<BYTE>(colour);
}

// Typed numbers and the alignment path are taken over before the alignment starts, so it runs with
// what the dialog shows.
void CJorrinDlg::OnAutoAlign() {
    Exchange(true);
    m_instrument.m_alignmentPath = fieldText(IDC_ALIGNMENT_FILE);
    m_device.AutoAlign(m_instrument.m_alignmentPath);
}

void CJorrinDlg::OnStatus() {
    // Without a projector the button does nothing; the properties button follows the same rule.
    if (m_device.m_projector != nullptr) {
        ProjectorStatusDialog(m_device.m_projector, 0, m_hWnd);
    }
}

void CJorrinDlg::OnProperties() {
    if (m_device.m_projector != nullptr) {
        ProjectorPropertiesDialog(m_device.m_projector, 0, m_hWnd);
    }
}

void CJorrinDlg::OnFilter() {
    m_device.m_filters->Edit(this);
    // The caption is fetched again after each edit, whatever its outcome, so the button shows the
    // filters now in force.
    SetFilterCaption(m_device.m_filters->GetFilterDescription());
}
