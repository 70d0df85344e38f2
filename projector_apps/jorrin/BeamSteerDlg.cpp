/*
 * Runs a modal dialog that takes the user through the targets of the packet's first tool, one at a
 * time. The mouse area calls back into drive(), which projects the target's name where the mouse
 * points, and scan(), which measures there and moves on when it succeeds. m_current selects the
 * target for display, projection, scanning and skipping. The alignment file is copied aside and
 * held open while the dialog runs; each way of ending goes through finish(), which puts it back
 * and stops the projector.
 */
#include "projector_apps/jorrin/BeamSteerDlg.h"

#include "platform/hostlink/ProjectorPackets.h"
#include "platform/hostlink/TVXLanguageSupport.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/rudave/StringHelper.h"
#include "platform/rudave/TVXLang.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/DrivePath.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinRes.h"
#include "projector_apps/jorrin/ColourWord.h"
#include "projector_apps/jorrin/JorrinIds.h"
#include "projector_apps/jorrin/Projector.h"

#include <filesystem>

namespace Jorrin {
namespace {

constexpr UINT_PTR kStartTimer = 1024;
constexpr int kMaximize = 3;
constexpr double kStartScale = 1.0;

// File operations use the mapped path, while messages to the user keep the path as it was given.
std::filesystem::path local(const CString& path) {
    return tvx::MapToLocalPath(path.str());
}

} // namespace

// The projector and the packet are held by reference and must outlive the dialog.
BeamSteerDlg::BeamSteerDlg(Projector& projector, OVIPProjectorCAL& packet, double searchRadiusDeg,
                           const CString& alignmentPath, CWnd* parent)
    : CDialog(IDD_BEAM_STEER, parent), m_projector(projector), m_packet(packet),
      m_alignmentPath(alignmentPath),
      m_mouseArea(
          BeamSteer::kSpanDeg, kStartScale, [this] { drive(); }, [this] { scan(); }),
      m_searchRadius(searchRadiusDeg) {}

// finish() sets m_file to null after closing it, so this closes the file only if the dialog went
// away without finish().
BeamSteerDlg::~BeamSteerDlg() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

void BeamSteerDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MOUSE_AREA, m_mouseArea);
    DDX_Control(dx, IDC_TARGET_DISPLAY, m_display);
}

// The packet must hold at least one tool. An index past the last point gives an empty name, which
// also covers a tool without points.
CString BeamSteerDlg::targetName(std::size_t index) const {
    const ProjectorToolCal& tool = *m_packet.tools[0];
    return index < tool.points.GetSize() ? tool.points[index]->name : CString();
}

BOOL BeamSteerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    UpdateData(FALSE);
    CString radius;
    radius.Format("%g", m_searchRadius);
    SetDlgItemText(IDC_STEER_RADIUS, radius);
    m_mouseArea.Target = this;
    m_display.Init(this);

    m_backupPath = BeamSteer::BackupPath(m_alignmentPath);
    std::error_code error;
    // Only a file that is there now is backed up; a stale backup from another run is never used.
    m_backedUp = std::filesystem::copy_file(local(m_alignmentPath), local(m_backupPath),
                                            std::filesystem::copy_options::overwrite_existing, error) &&
                 !error;
    // Opening for writing empties the file, so the backup has to be made before this line.
    m_file = std::fopen(local(m_alignmentPath).c_str(), "wb");
    if (m_file == nullptr) {
        MessageBox(TVXLang.Translate("Could not open target file ") + m_alignmentPath.str(), nullptr,
                   MB_ICONERROR);
        // finish() accepts a null m_file and still stops the projector.
        finish();
        EndDialog(IDCANCEL);
        return TRUE;
    }

    const HICON icon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDI_JORRIN));
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
    ShowWindow(kMaximize);
    // The window is maximised first, so that the mouse area is measured and placed in the enlarged
    // window.
    m_mouseArea.Measure();
    layout();

    auto box = std::make_unique<TextBox>();
    box->TopLeft = Vector2D(0, 0);
    box->BottomRight = Vector2D(1, 1);
    box->Lines.Add(" ");
    m_display.Boxes.push_back(std::move(box));
    SetWindowText(TVXLang.Translate("Steer Beam for Target File: ") + m_packet.tools[0]->name.str());
    SetTimer(kStartTimer, 500);
    TVXLanguageSupport::Translate(this, 1);
    return TRUE;
}

// The cross goes to the steering centre.
void BeamSteerDlg::layout() {
    if (m_mouseArea.Place()) {
        m_mouseArea.DrawCross(m_mouseArea.Centre());
    }
}

// Windows timers repeat, so the timer is removed first and the rest runs once. The first target's
// name appears here and not in OnInitDialog.
void BeamSteerDlg::onTimer() {
    KillTimer(kStartTimer);
    GetDlgItem(IDC_AUTO)->EnableWindow(FALSE);
    m_mouseArea.TakeScale();
    m_mouseArea.DrawCross(m_mouseArea.Centre());
    readRadius();
    showTarget();
}

void BeamSteerDlg::showTarget() {
    if (!m_display.Boxes.empty()) {
        m_display.Boxes.front()->Lines.SetAt(0, targetName(m_current));
    }
    // A hidden or minimised window is not drawn, but the box already holds the new name for the
    // next drawing.
    if (IsWindowVisible() && !IsIconic()) {
        m_display.Draw(this);
    }
}

BeamSteer::Angles BeamSteerDlg::steerAngles(bool fine) const {
    return BeamSteer::SteerAngles(m_mouseArea.Position(), m_mouseArea.Centre(), m_mouseArea.ScaleX(),
                                  m_mouseArea.ScaleY(), fine);
}

void BeamSteerDlg::drive() {
    // The key may have gone down in a control of the dialog: the keyboard's state says it too.
    const bool fine = m_control || (GetKeyState(static_cast<int>(VK_CONTROL)) & 0x8000) != 0;
    const BeamSteer::Angles angles = steerAngles(fine);
    if (m_projector.m_projector == nullptr) {
        return;
    }
    const std::string text = tvx::Utf16ToCp1252(tvx::Utf8ToUtf16(targetName(m_current).str()));
    // The order of the angles differs between the two projector calls: ProjectText takes phi
    // first, ScanTarget theta first.
    m_projector.m_projector->ProjectText(static_cast<float>(angles.phi), static_cast<float>(angles.theta),
                                         static_cast<float>(m_searchRadius),
                                         ColourWord(m_projector.m_colour, 100.0), text.c_str(), 90.0f);
}

void BeamSteerDlg::scan() {
    const BeamSteer::Angles angles = steerAngles(false);
    // The radius field is read again so that the scan uses what it shows now. A failed scan stays
    // on the same target.
    readRadius();
    if (m_projector.ScanTarget(angles.theta, angles.phi, m_searchRadius, targetName(m_current))) {
        nextTarget();
    }
}

// With three points, the step from index 2 to 3 passes the end and closes the dialog as accepted.
void BeamSteerDlg::nextTarget() {
    ++m_current;
    if (m_current >= m_packet.tools[0]->points.GetSize()) {
        OnOK();
        return;
    }
    showTarget();
}

// Text that is not a number leaves the former radius in force. Entering 5 gives 2 and rewrites the
// field; that change brings control back here through EN_CHANGE, where 2 is not above the limit
// and the cycle ends.
void BeamSteerDlg::readRadius() {
    CString text;
    GetDlgItemText(IDC_STEER_RADIUS, text);
    double value = 0.0;
    if (StringHelper::ReadDouble(text, value)) {
        m_searchRadius = value;
    }
    if (m_searchRadius > BeamSteer::kMaxRadiusDeg) {
        m_searchRadius = BeamSteer::HoldRadius(m_searchRadius);
        text.Format("%g", m_searchRadius);
        SetDlgItemText(IDC_STEER_RADIUS, text);
    }
}

// Runs its work once, however many closing paths reach it. The file is closed before it is copied
// over or removed.
void BeamSteerDlg::finish() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    std::error_code error;
    // Nothing writes into the file while the dialog runs: it gets back what it held before.
    if (m_backedUp) {
        std::filesystem::copy_file(local(m_backupPath), local(m_alignmentPath),
                                   std::filesystem::copy_options::overwrite_existing, error);
    } else {
        // Without a backup the file came from the fopen in OnInitDialog, so it is removed again.
        std::filesystem::remove(local(m_alignmentPath), error);
    }
    m_projector.Stop();
}

void BeamSteerDlg::OnOK() {
    finish();
    EndDialog(IDOK);
}

void BeamSteerDlg::OnCancel() {
    finish();
    EndDialog(IDCANCEL);
}

// Only notes the key state and returns false, so the key goes on to its usual handling. The same
// press may arrive through both callers, which does no harm because the flags are set and not
// toggled.
bool BeamSteerDlg::key(UINT message, WPARAM key) {
    if (message != WM_KEYDOWN && message != WM_KEYUP) {
        return false;
    }
    const bool down = message == WM_KEYDOWN;
    if (key == VK_CONTROL) {
        m_control = down;
    } else if (key == VK_SHIFT) {
        m_shift = down;
    }
    return false;
}

BOOL BeamSteerDlg::PreTranslateMessage(MSG* msg) {
    key(msg->message, msg->wParam);
    return CDialog::PreTranslateMessage(msg);
}

BOOL BeamSteerDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The mouse area sees each message first; one it takes does not reach the handlers below.
    if (m_mouseArea.Take(message, wParam)) {
        return TRUE;
    }
    switch (message) {
    case WM_SIZE:
        layout();
        break;
    case WM_TIMER:
        if (wParam == kStartTimer) {
            onTimer();
            return TRUE;
        }
        break;
    case WM_CLOSE:
        // As Accept, then the default close, which ends the dialog through Cancel.
        finish();
        EndDialog(IDCANCEL);
        return TRUE;
    case WM_KEYDOWN:
    case WM_KEYUP:
        key(message, wParam);
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_SKIP && HIWORD(wParam) == BN_CLICKED) {
            // The point is reset by the current target's name, so this must come before
            // nextTarget() moves on.
            if (m_projector.m_calibration != nullptr) {
                m_projector.m_calibration->ResetPoint(tvx::Utf8ToUtf16(targetName(m_current).str()).c_str());
            }
            nextTarget();
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_AUTO && HIWORD(wParam) == BN_CLICKED) {
            // A successful remeasurement completes the whole job and closes the dialog; otherwise
            // it stays open for steering by hand.
            if (m_projector.Remeasure()) {
                OnOK();
            }
            return TRUE;
        }
        if ((LOWORD(wParam) == IDC_STEER_RADIUS && HIWORD(wParam) == EN_CHANGE) ||
            (LOWORD(wParam) == IDC_DEF && HIWORD(wParam) == BN_CLICKED)) {
            readRadius();
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CDialog::OnWndMsg(message, wParam, lParam, result);
}

} // namespace Jorrin
