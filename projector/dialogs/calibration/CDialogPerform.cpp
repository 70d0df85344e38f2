// The perform dialog's messages: initialisation, the timer's polling, commands, notifications and
// trackbars. Its operations on the figure, the trackings and the list are in PerformOperations.cpp.
#include "projector/dialogs/calibration/CDialogPerform.h"

#include "platform/win32/CommCtrl.h"
#include "projector/device/IProjector.h"
#include "projector/dialogs/calibration/CalibrationDialogIds.h"
#include "projector/dialogs/calibration/DialogNumbers.h"
#include "projector/dialogs/calibration/Owned.h"

#include <cstdio>

namespace Quorix::Device::Projector::Calibration {
namespace {

// The remote slider starts at 6, or at 5 when the projector's own address is 6 and its local
// remote is active, so that it does not start on the projector's own address.
constexpr DWORD kSteeringWhenOwnIsSix = 5;
constexpr DWORD kSteeringDefault = 6;
constexpr unsigned kFirmwareWithColours = 215;

// The on-screen keys: the last key they set and the code they send.
struct ScreenKey {
    WORD id;
    BYTE lastKey;
    BYTE code;
};
// In most entries both numbers agree. The last two record 254 in the decoder but send 36, which
// applies the radius to all, and 42, which stores status 0x04 for the selected row.
constexpr ScreenKey kScreenKeys[] = {
    {IDC_PERFORM_UP, 2, 2},     {IDC_PERFORM_LEFT, 4, 4},  {IDC_PERFORM_RIGHT, 6, 6},
    {IDC_PERFORM_DOWN, 8, 8},   {IDC_PERFORM_HOME, 5, 5},  {IDC_PERFORM_TRACK, 16, 16},
    {IDC_PERFORM_ZERO, 20, 20}, {IDC_PERFORM_F5, 254, 36}, {IDC_PERFORM_F10, 254, 42},
};

// Callers pass the caption saved at initialisation, not the text now on screen; otherwise the
// numbers would pile up as in "Text: 5: 6". The digits are plain ASCII, so widening them char by
// char is enough.
std::u16string captionWithNumber(const std::u16string& caption, long number) {
    char digits[32];
    std::snprintf(digits, sizeof digits, ": %ld", number);
    return caption + std::u16string(digits, digits + std::char_traits<char>::length(digits));
}

} // namespace

// CloseDialog releases the copy and clears the pointer, so this release only acts when the dialog
// ended without it.
CDialogPerform::~CDialogPerform() {
    if (m_copy != nullptr) {
        m_copy->Release();
    }
}

// Null until OnInitDialog has made the copy and again after CloseDialog, so a caller has to check
// the result.
IProjector* CDialogPerform::projector() const {
    return m_copy != nullptr ? m_copy->GetProjector() : nullptr;
}

// Without a parameter set the members keep their defaults. The decoder is built from the address
// and the local flag, so it has to be rebuilt after both are read.
void CDialogPerform::readParameterSet() {
    IProjector* device = projector();
    const Owned<IParameter> parameter(device != nullptr ? device->GetParameter() : nullptr);
    if (parameter) {
        m_projectorAddress = static_cast<DWORD>(parameter->GetLocalAddress());
        m_projectorLocal = parameter->IsLocalRemoteActive() != FALSE;
        m_redLaser = parameter->IsTrackingRed() != FALSE;
        m_maxAngle = static_cast<float>(parameter->GetLimit());
    }
    m_decoder = RemoteKeyDecoder(m_projectorAddress, m_projectorLocal);
}

BOOL CDialogPerform::OnInitDialog(HWND focus) {
    if (!CDialog::OnInitDialog(focus)) {
        return FALSE;
    }
    const HWND laser = GetDlgItem(IDC_PERFORM_LASER).GetHwnd();
    // The button type is a number in the low style bits, not a set of flags, so the old type is
    // masked out before the new one goes in. An automatic check box toggles itself before
    // BN_CLICKED arrives, which lets OnCommand read the wanted laser state from it.
    SetWindowLongW(laser, GWL_STYLE,
                   static_cast<LONG>((static_cast<DWORD>(GetWindowLongW(laser, GWL_STYLE)) & ~BS_TYPEMASK) |
                                     BS_AUTOCHECKBOX));
    m_list = TargetList(GetDlgItem(IDC_PERFORM_TARGETS));
    m_list.Prepare({{u"Name", 50},
                    {u"Phi [\u00B0]", 75},
                    {u"Theta [\u00B0]", 75},
                    {u"X [mm]", 75},
                    {u"Y [mm]", 75},
                    {u"Z [mm]", 75},
                    {u"Radius [\u00B0]", 50},
                    {u"Status", 50}});
    m_copy = m_calibration != nullptr ? m_calibration->Clone() : nullptr;
    if (m_copy == nullptr) {
        // Nothing to calibrate: only closing is left.
        for (HWND child = GetWindow(GetHwnd(), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            EnableWindow(child, FALSE);
        }
        // The timer is not started on this path. IDCANCEL still works, since CloseDialog accepts a
        // null copy.
        return TRUE;
    }
    for (unsigned i = 0; i < m_copy->GetPointCount(); ++i) {
        const WCHAR* name = m_copy->GetPoint(i);
        const Owned<Tracking::IPoint> record(name != nullptr ? m_copy->GetPointTracking(name) : nullptr);
        const Owned<Geometry::CVector3D> position(name != nullptr ? m_copy->GetPointPosition(name) : nullptr);
        // A skipped point gets no row, so row numbers can fall behind point indexes. Rows are
        // therefore matched to points by the name in column 0, as OnNotify does.
        if (!record || !position) {
            continue;
        }
        const int row = m_list.Append(name);
        fillRow(row, name);
        m_list.SetCell(row, 3, Formatted("%.3lf", position->x));
        m_list.SetCell(row, 4, Formatted("%.3lf", position->y));
        m_list.SetCell(row, 5, Formatted("%.3lf", position->z));
    }
    readParameterSet();

    SendDlgItemMessage(IDC_PERFORM_REMOTE, TBM_SETRANGE, TRUE, MAKELPARAM(0, 15));
    // The address test needs the values read by readParameterSet, so that call has to come first.
    const DWORD steering =
        m_projectorAddress == kSteeringDefault && m_projectorLocal ? kSteeringWhenOwnIsSix : kSteeringDefault;
    SendDlgItemMessage(IDC_PERFORM_REMOTE, TBM_SETPOS, TRUE, static_cast<LPARAM>(steering));
    m_remoteCaption = ItemText(*this, IDC_PERFORM_REMOTE_GROUP);
    SetItemText(*this, IDC_PERFORM_REMOTE_GROUP,
                captionWithNumber(m_remoteCaption, static_cast<long>(steering)));
    SendDlgItemMessage(IDC_PERFORM_TRACKINGS, TBM_SETRANGE, TRUE, MAKELPARAM(1, 20));
    SendDlgItemMessage(IDC_PERFORM_TRACKINGS, TBM_SETPOS, TRUE, 1);
    m_trackingsCaption = ItemText(*this, IDC_PERFORM_TRACKINGS_GROUP);
    SetItemText(*this, IDC_PERFORM_TRACKINGS_GROUP, captionWithNumber(m_trackingsCaption, 1));
    SetItemText(*this, IDC_PERFORM_TIMEOUT, u"3000");

    IProjector* device = projector();
    const Owned<IInfo> info(device != nullptr ? device->GetInfo(TRUE) : nullptr);
    // Without device information 212 is assumed, which is below kFirmwareWithColours, so the list
    // then offers DEFAULT alone.
    const unsigned firmware = info ? info->GetFirmwareVersion() : 212;
    SendDlgItemMessage(IDC_PERFORM_COLOR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"DEFAULT"));
    if (firmware >= kFirmwareWithColours) {
        for (const char16_t* colour : {u"RED", u"GREEN", u"YELLOW"}) {
            SendDlgItemMessage(IDC_PERFORM_COLOR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(colour));
        }
    }
    SendDlgItemMessage(IDC_PERFORM_COLOR, CB_SETCURSEL, 0, 0);
    for (const char16_t* rotation : {u"0", u"90", u"180", u"270"}) {
        SendDlgItemMessage(IDC_PERFORM_ROTATION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rotation));
    }
    SendDlgItemMessage(IDC_PERFORM_ROTATION, CB_SETCURSEL, 0, 0);

    m_list.Select(0);
    showAim();
    SetItemText(*this, IDC_PERFORM_STEP, Formatted("%.0e", m_aim.step));
    CheckDlgButton(IDC_PERFORM_RETRACK, BST_CHECKED);
    EnableItem(*this, IDC_PERFORM_CALCULATION, false);
    if (device != nullptr) {
        device->Stop();
    }
    SetTimer(GetHwnd(), kTimerId, kTimerPeriodMs, nullptr);
    return TRUE;
}

void CDialogPerform::OnTimer(WPARAM, LPARAM) {
    if (!m_nested) {
        tick();
    }
}

// One poll of the projector. During a tracking the tracking point supplies both the progress and
// the key flag; otherwise the general status supplies the key flag. The remote's key is fetched
// and decoded only when that flag is set.
void CDialogPerform::tick() {
    IProjector* device = projector();
    if (device == nullptr) {
        return;
    }
    bool keyPending = false;
    if (m_trackingBusy) {
        const Owned<Tracking::IPoint> record(device->GetTrackingPoint());
        if (!record) {
            // m_trackingBusy stays set here, so the next tick asks for the tracking point again.
            return;
        }
        if (record->IsOnTarget()) {
            SetItemText(*this, IDC_PERFORM_PHI, Formatted("%.5f", record->GetPhi()));
            SetItemText(*this, IDC_PERFORM_THETA, Formatted("%.5f", record->GetTheta()));
        }
        if (record->IsFinished()) {
            // A tracking that finished out of range changes neither the aim nor the list, but its
            // end is still announced below.
            if (record->IsInRange()) {
                m_aim.phi = static_cast<float>(m_run.Averaged(m_aim.phi, record->GetPhi()));
                m_aim.theta = static_cast<float>(m_run.Averaged(m_aim.theta, record->GetTheta()));
                // The row comes from the run, not from the current selection, which the user may
                // have moved since the tracking started.
                StoreTrackingResult(m_run.TrackedRow(), record->GetStatus());
            }
            // Cleared before the message goes out, so its handler can start the next tracking.
            // Posting instead of sending lets this tick finish first, including the key check
            // below.
            m_trackingBusy = false;
            PostMessageW(GetHwnd(), WM_COMMAND, MAKEWPARAM(IDC_PERFORM_TRACKING_ENDED, 0), 0);
        }
        keyPending = record->IsKey() != FALSE;
    } else {
        const Owned<IStatus> status(device->GetStatus());
        if (!status) {
            return;
        }
        keyPending = status->IsKeyPressed() != FALSE;
    }
    if (!keyPending) {
        return;
    }
    const Owned<Remote::IStatus> remote(device->GetRemoteStatus());
    if (!remote) {
        return;
    }
    // Read on each key, so moving the slider takes effect with the next key without rebuilding the
    // decoder.
    const auto steering = static_cast<DWORD>(SendDlgItemMessage(IDC_PERFORM_REMOTE, TBM_GETPOS, 0, 0));
    const RemoteKey key = m_decoder.Decode(remote->GetFocus(), remote->GetKey(), steering);
    followLocalRemote(key.local);
    // The aim is zeroed here because keyCode only calls MoveReticle for the codes 1 to 9 and does
    // not centre anything itself; onScreenKey does the same for its code 5.
    if (key.home) {
        m_aim.phi = 0.0F;
        m_aim.theta = 0.0F;
    }
    if (key.code != 0) {
        // The key code travels in the high word of WPARAM, where a notification code normally
        // sits, and reaches keyCode as OnCommand's code argument.
        PostMessageW(GetHwnd(), WM_COMMAND, MAKEWPARAM(IDC_PERFORM_KEY, key.code), 0);
    }
}

// Brings the dialog in line with what the decoder reports about the local remote. Off goes through
// SetLaser; on just sets the flag and the check box, and CheckDlgButton raises no BN_CLICKED, so
// SetLaser is not called for it.
void CDialogPerform::followLocalRemote(LocalRemote local) {
    if (local == LocalRemote::LaserOff) {
        SetLaser(false);
    } else if (local == LocalRemote::LaserOn || local == LocalRemote::LaserOnTracking) {
        m_laserOn = true;
        CheckDlgButton(IDC_PERFORM_LASER, BST_CHECKED);
        if (local == LocalRemote::LaserOnTracking) {
            m_trackingBusy = true;
            // Remembers the selected row, which tick later asks for through TrackedRow when the
            // result arrives.
            m_run.TrackingStarted(m_list.Selected());
        }
    }
}

LRESULT CDialogPerform::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
    case IDCANCEL:
        CloseDialog();
        break;
    case IDC_PERFORM_COLOR:
    case IDC_PERFORM_ROTATION:
        if (code == CBN_SELCHANGE) {
            const int index = static_cast<int>(SendDlgItemMessage(id, CB_GETCURSEL, 0, 0));
            (id == IDC_PERFORM_COLOR ? m_colour : m_rotation) = index;
            // With the laser off only the choice is remembered and nothing is drawn.
            if (m_laserOn) {
                ProjectFigure();
            }
        }
        break;
    case IDC_PERFORM_LASER:
        if (code == BN_CLICKED) {
            SetLaser(IsDlgButtonChecked(IDC_PERFORM_LASER) == BST_CHECKED);
        }
        break;
    case IDC_PERFORM_RETRACK:
        if (code == BN_CLICKED) {
            RetrackRule();
        }
        break;
    case IDC_PERFORM_CALCULATION:
        StartRun();
        break;
    case IDC_PERFORM_TRACKING_ENDED:
        if (!m_nested) {
            // During a run the end of a tracking leads to the next step; a single tracking redraws
            // the figure and refits at once.
            if (m_run.Active()) {
                NextRunStep();
            } else {
                ProjectFigure();
                FitAndRefresh();
            }
        }
        break;
    case IDC_PERFORM_KEY:
        if (!m_nested) {
            keyCode(static_cast<BYTE>(code));
        }
        break;
    default:
        // Relies on the ids between IDC_PERFORM_LEFT and IDC_PERFORM_ZERO being used for on-screen
        // keys. An id in that range without an entry in kScreenKeys has no effect.
        if (id >= IDC_PERFORM_LEFT && id <= IDC_PERFORM_ZERO) {
            onScreenKey(id);
        }
        break;
    }
    return CDialog::OnCommand(id, code, control);
}

void CDialogPerform::onScreenKey(WORD id) {
    for (const ScreenKey& key : kScreenKeys) {
        if (key.id == id) {
            if (key.code == 5) {
                m_aim.phi = 0.0F;
                m_aim.theta = 0.0F;
            }
            // Recorded before the message, because SendMessageW runs keyCode before it returns and
            // the decoder should already hold this key by then.
            m_decoder.SetLastKey(key.lastKey);
            SendMessageW(GetHwnd(), WM_COMMAND, MAKEWPARAM(IDC_PERFORM_KEY, key.code), 0);
        }
    }
}

// The one place where keys from the remote, the on-screen buttons and the spin controls meet. Some
// codes work only while the laser is on: radius (11, 12) and step (26, 30) are ignored without it.
void CDialogPerform::keyCode(BYTE code) {
    if (code >= 1 && code <= 9) {
        MoveReticle();
        return;
    }
    switch (code) {
    case 11:
    case 12:
        if (m_laserOn && ChangeRadius(m_aim.radius, code == 12)) {
            SetItemText(*this, IDC_PERFORM_RADIUS, Formatted("%.2f", m_aim.radius));
            ProjectFigure();
        }
        break;
    case 16:
        StartTargetTracking(TypedTimeout(ItemText(*this, IDC_PERFORM_TIMEOUT)));
        break;
    case 18:
        SetLaser(!m_laserOn);
        break;
    case 20:
        // Code 20 is a toggle: it stops a tracking in progress, or else starts one with timeout 0,
        // where code 16 uses the typed timeout.
        if (m_trackingBusy) {
            if (IProjector* device = projector()) {
                device->Stop();
            }
            // No IDC_PERFORM_TRACKING_ENDED is posted here, so an aborted tracking stores no
            // result and triggers no fit.
            m_trackingBusy = false;
            MoveReticle();
        } else {
            StartTargetTracking(0);
        }
        break;
    case 26:
    case 30:
        if (m_laserOn && ChangeStepSize(m_aim.step, code == 26)) {
            SetItemText(*this, IDC_PERFORM_STEP, Formatted("%.0e", m_aim.step));
        }
        break;
    case 32:
    case 37:
        MoveSelection(code == 37);
        break;
    case 33:
    case 38:
        m_rotation = code == 33 ? PreviousRotation(m_rotation) : NextRotation(m_rotation);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the figure has to be redrawn here and not by the
        // combo box's handler.
        SendDlgItemMessage(IDC_PERFORM_ROTATION, CB_SETCURSEL, static_cast<WPARAM>(m_rotation), 0);
        if (m_laserOn) {
            ProjectFigure();
        }
        break;
    case 35:
        // By key the run starts only after the copy could calculate its rotation and translation;
        // the calculation button calls StartRun directly.
        if (m_copy != nullptr && m_copy->CalculateRotationTranslation()) {
            StartRun();
        }
        break;
    case 36:
        ApplyRadiusToAll();
        break;
    case 42:
        // Writes the selected row without any tracking, with the fixed status 0x04, and refits
        // only if that was stored.
        if (StoreTrackingResult(m_list.Selected(), 0x04)) {
            FitAndRefresh();
        }
        break;
    default:
        break;
    }
}

LRESULT CDialogPerform::OnNotify(WPARAM id, NMHDR* header) {
    if (header == nullptr) {
        return CDialog::OnNotify(id, header);
    }
    if ((id == IDC_PERFORM_RADIUS_SPIN || id == IDC_PERFORM_STEP_SPIN) && header->code == UDN_DELTAPOS) {
        // The sign of iDelta picks the key code: -1 on the radius spin sends 11, +1 sends 12; on
        // the step spin they send 30 and 26. The change then takes the same path as a remote key.
        const bool lower = reinterpret_cast<const NMUPDOWN*>(header)->iDelta < 0;
        const BYTE code = id == IDC_PERFORM_RADIUS_SPIN ? (lower ? 11 : 12) : (lower ? 30 : 26);
        m_decoder.SetLastKey(code);
        SendMessageW(GetHwnd(), WM_COMMAND, MAKEWPARAM(IDC_PERFORM_KEY, code), 0);
        return TRUE;
    }
    if (id != IDC_PERFORM_TARGETS) {
        return CDialog::OnNotify(id, header);
    }
    if (header->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) {
        if (ResetTarget()) {
            FitAndRefresh();
        }
        return TRUE;
    }
    if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
        // One click raises several of these notifications, for the row losing the selection, the
        // row gaining it and focus changes. Only the change from unselected to selected counts, so
        // the aim moves once.
        const bool selected =
            (change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0;
        if (selected && IsDlgButtonChecked(IDC_PERFORM_LASER) == BST_CHECKED && m_copy != nullptr) {
            const Owned<Tracking::IPoint> record(
                m_copy->GetPointTracking(m_list.Cell(change->iItem, 0).c_str()));
            if (record) {
                // A record out of range leaves the aim where it is, but the figure is still drawn
                // for the newly selected target.
                if (record->IsInRange()) {
                    takeAim(*record, true);
                    MoveReticle();
                }
                ProjectFigure();
            }
        }
        return TRUE;
    }
    return CDialog::OnNotify(id, header);
}

LRESULT CDialogPerform::OnHScroll(WORD code, WORD position, HWND scrollBar) {
    const int id = GetDlgCtrlID(scrollBar);
    // The position argument is valid only for the two thumb codes; for keys, page clicks and the
    // end of a drag the trackbar has to be asked.
    const long value = code == TB_THUMBPOSITION || code == TB_THUMBTRACK
                           ? static_cast<long>(static_cast<SHORT>(position))
                           : static_cast<long>(SendMessageW(scrollBar, TBM_GETPOS, 0, 0));
    if (id == IDC_PERFORM_REMOTE) {
        // The projector's own address is not shown while its local remote is active. With own
        // address 6, moving from 5 over 6 to 7 shows 5, 5 and 7.
        if (!(m_projectorLocal && static_cast<DWORD>(value) == m_projectorAddress)) {
            SetItemText(*this, IDC_PERFORM_REMOTE_GROUP, captionWithNumber(m_remoteCaption, value));
        }
    } else if (id == IDC_PERFORM_TRACKINGS) {
        SetItemText(*this, IDC_PERFORM_TRACKINGS_GROUP, captionWithNumber(m_trackingsCaption, value));
    }
    return CDialog::OnHScroll(code, position, scrollBar);
}

// The order matters: the timer goes first, and the projector is stopped while the copy it is
// reached through still exists. A timer message already queued does no harm, because tick finds no
// projector once m_copy is null. Clearing the pointer also keeps the destructor from releasing it
// twice.
void CDialogPerform::CloseDialog() {
    KillTimer(GetHwnd(), kTimerId);
    if (IProjector* device = projector()) {
        device->Stop();
    }
    if (m_copy != nullptr) {
        m_copy->Release();
        m_copy = nullptr;
    }
    EndDialog(0);
}

} // namespace Quorix::Device::Projector::Calibration
