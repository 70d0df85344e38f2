// The perform dialog's operations on the figure, the trackings, the list and the calibration run.
#include "platform/win32/CommCtrl.h"
#include "projector/device/IProjector.h"
#include "projector/dialogs/calibration/CDialogPerform.h"
#include "projector/dialogs/calibration/CDialogProperties.h"
#include "projector/dialogs/calibration/CalibrationDialogIds.h"
#include "projector/dialogs/calibration/DialogNumbers.h"
#include "projector/dialogs/calibration/DialogRules.h"
#include "projector/dialogs/calibration/Owned.h"

namespace Quorix::Device::Projector::Calibration {
namespace {

constexpr DWORD kRed = 0x0FFF0000;
constexpr DWORD kGreen = 0x0F00FF00;
constexpr DWORD kYellow = 0x0FFFFF00;
constexpr BYTE kFullIntensity = 255;
// Locked while a run is active. The calculation button is not among them, because it serves as the
// run's Stop button.
constexpr int kRunControls[] = {IDC_PERFORM_REMOTE,   IDC_PERFORM_TRACKINGS, IDC_PERFORM_COLOR,
                                IDC_PERFORM_ROTATION, IDC_PERFORM_TARGETS,   IDC_PERFORM_LASER,
                                IDC_PERFORM_RETRACK};

// Index 0 follows the laser's own colour, red or green; an index outside 0 to 3 gives 0.
DWORD colourWord(int index, bool redLaser) {
    switch (index) {
    case 0:
        return redLaser ? kRed : kGreen;
    case 1:
        return kRed;
    case 2:
        return kGreen;
    case 3:
        return kYellow;
    default:
        return 0;
    }
}

} // namespace

// Fills the angle, radius and status columns from the copy's record. Without a record the row
// stays as it is; angles out of range show as "N/A", while radius and status are still shown.
void CDialogPerform::fillRow(int row, const WCHAR* name) {
    const Owned<Tracking::IPoint> record(m_copy->GetPointTracking(name));
    if (!record) {
        return;
    }
    const bool inRange = record->IsInRange() != FALSE;
    m_list.SetCell(row, 1, inRange ? Formatted("%.4f", record->GetPhi()) : u"N/A");
    m_list.SetCell(row, 2, inRange ? Formatted("%.4f", record->GetTheta()) : u"N/A");
    m_list.SetCell(row, 6, Formatted("%.2f", record->GetSearchRadius()));
    m_list.SetCell(row, 7, StatusText(record->GetStatus()));
}

void CDialogPerform::showAim() {
    SetItemText(*this, IDC_PERFORM_PHI, Formatted("%.4f", m_aim.phi));
    SetItemText(*this, IDC_PERFORM_THETA, Formatted("%.4f", m_aim.theta));
    SetItemText(*this, IDC_PERFORM_RADIUS, Formatted("%.2f", m_aim.radius));
}

// Without withRadius the current search radius survives, which lets MoveSelection step through the
// targets with one chosen radius.
void CDialogPerform::takeAim(const Tracking::IPoint& record, bool withRadius) {
    m_aim.phi = record.GetPhi();
    m_aim.theta = record.GetTheta();
    if (withRadius) {
        m_aim.radius = record.GetSearchRadius();
    }
}

std::u16string CDialogPerform::selectedName() {
    const int row = m_list.Selected();
    return row >= 0 ? m_list.Cell(row, 0) : std::u16string();
}

// Projects the current aim, labelled with the selected row's name. m_rotation is an index, so 3
// becomes 270 degrees. Without a device nothing happens.
void CDialogPerform::ProjectFigure() {
    IProjector* device = projector();
    if (device == nullptr) {
        return;
    }
    const std::string text = FigureText(selectedName());
    device->ProjectText(m_aim.phi, m_aim.theta, m_aim.radius, colourWord(m_colour, m_redLaser), text.c_str(),
                        static_cast<float>(m_rotation * 90));
}

// The flag and the check box change even when there is no device. Switching on first takes the aim
// from the selected target if its record is in range; otherwise the previous aim is kept, and the
// figure is projected either way.
void CDialogPerform::SetLaser(bool on) {
    m_laserOn = on;
    CheckDlgButton(IDC_PERFORM_LASER, on ? BST_CHECKED : BST_UNCHECKED);
    if (!on) {
        if (IProjector* device = projector()) {
            device->Stop();
        }
        return;
    }
    m_list.SetFocus();
    const std::u16string name = selectedName();
    if (!name.empty() && m_copy != nullptr) {
        const Owned<Tracking::IPoint> record(m_copy->GetPointTracking(name.c_str()));
        if (record && record->IsInRange()) {
            takeAim(*record, true);
        }
    }
    ProjectFigure();
}

void CDialogPerform::MoveReticle() {
    if (!m_laserOn || m_trackingBusy) {
        return;
    }
    // The qualification is needed: inside this method the plain name finds the member, which hides
    // the free function that does the calculation.
    Calibration::MoveReticle(m_aim, m_decoder.LastKey(), m_rotation, m_maxAngle);
    showAim();
    ProjectFigure();
}

// Hands the current aim to the device as a tracking record, so callers set m_aim first. Returns
// false when the laser is off, a tracking is busy, or the device is absent or refuses; in those
// cases neither the busy flag nor the tracked row changes.
bool CDialogPerform::StartTargetTracking(WORD timeout) {
    IProjector* device = projector();
    if (!m_laserOn || m_trackingBusy || device == nullptr) {
        return false;
    }
    const Owned<Tracking::IPoint> record(device->GetTrackingPoint());
    if (!record) {
        return false;
    }
    record->SetPhi(m_aim.phi);
    record->SetTheta(m_aim.theta);
    record->SetSearchRadius(m_aim.radius);
    record->SetTimeout(timeout);
    record->SetColor(static_cast<BYTE>(m_colour));
    record->SetIntensity(kFullIntensity);
    if (!device->StartTracking(record.get())) {
        return false;
    }
    // Set only after the device accepted the start, so a refused one does not block later moves.
    // The selected row is remembered now because the selection may differ when the result arrives.
    m_trackingBusy = true;
    m_run.TrackingStarted(m_list.Selected());
    return true;
}

// Stores m_aim, not values passed in, so the tracked angles must already be there. The row is a
// parameter so that the result goes to the target it was tracked for, not to whatever is selected
// now.
bool CDialogPerform::StoreTrackingResult(int row, BYTE status) {
    if (row < 0 || m_copy == nullptr) {
        return false;
    }
    const std::u16string name = m_list.Cell(row, 0);
    const Owned<Tracking::IPoint> record(m_copy->GetPointTracking(name.c_str()));
    if (!record) {
        return false;
    }
    record->SetPhi(m_aim.phi);
    record->SetTheta(m_aim.theta);
    record->SetSearchRadius(m_aim.radius);
    record->SetStatus(status);
    // The cells are written only after the copy took the record, so the list does not show a
    // result that was not stored.
    if (!m_copy->SetPointTracking(name.c_str(), record.get())) {
        return false;
    }
    m_list.SetCell(row, 1, Formatted("%.4f", m_aim.phi));
    m_list.SetCell(row, 2, Formatted("%.4f", m_aim.theta));
    m_list.SetCell(row, 6, Formatted("%.2f", m_aim.radius));
    m_list.SetCell(row, 7, StatusText(status));
    return true;
}

// Fits the copy and replaces the angles of points without a successful tracking by those the fit
// predicts. The calculation button is enabled only if the fit worked; a failed fit leaves records
// and rows alone.
bool CDialogPerform::FitAndRefresh() {
    const bool fitted = m_copy != nullptr && m_copy->CalculateRotationTranslation() != FALSE;
    EnableItem(*this, IDC_PERFORM_CALCULATION, fitted);
    if (!fitted) {
        return false;
    }
    for (unsigned i = 0; i < m_copy->GetPointCount(); ++i) {
        const WCHAR* name = m_copy->GetPoint(i);
        const Owned<Tracking::IPoint> predicted(name != nullptr ? m_copy->GetPredictedPoint(name) : nullptr);
        // A null name gives no predicted record, so this test also keeps null from reaching Find
        // below.
        if (!predicted || KeepsTrackedAngles(predicted->GetStatus())) {
            continue;
        }
        // Status 0 marks the angles as predicted, so KeepsTrackedAngles does not take them for a
        // measurement at the next fit.
        predicted->SetStatus(0);
        const int row = m_list.Find(name);
        // The store comes first in the condition, so a point without a row still gets its
        // predicted angles.
        if (m_copy->SetPointTracking(name, predicted.get()) && row >= 0) {
            m_list.SetCell(row, 1, Formatted("%.4f", predicted->GetPhi()));
            m_list.SetCell(row, 2, Formatted("%.4f", predicted->GetTheta()));
            m_list.SetCell(row, 7, StatusText(0));
        }
    }
    return true;
}

bool CDialogPerform::ResetTarget() {
    const int row = m_list.Selected();
    if (row < 0 || m_copy == nullptr) {
        return false;
    }
    const std::u16string name = m_list.Cell(row, 0);
    if (!m_copy->ResetPoint(name.c_str())) {
        return false;
    }
    // Read again after the reset so that the row shows what the copy now holds.
    const Owned<Tracking::IPoint> record(m_copy->GetPointTracking(name.c_str()));
    if (record) {
        const bool inRange = record->IsInRange() != FALSE;
        m_list.SetCell(row, 1, inRange ? Formatted("%.1f", record->GetPhi()) : u"N/A");
        m_list.SetCell(row, 2, inRange ? Formatted("%.1f", record->GetTheta()) : u"N/A");
        m_list.SetCell(row, 6, Formatted("%.3f", record->GetSearchRadius()));
        m_list.SetCell(row, 7, StatusText(record->GetStatus()));
    }
    return true;
}

void CDialogPerform::ApplyRadiusToAll() {
    if (m_copy == nullptr) {
        return;
    }
    for (int row = 0; row < m_list.Count(); ++row) {
        m_list.SetCell(row, 6, Formatted("%.3f", m_aim.radius));
        const std::u16string name = m_list.Cell(row, 0);
        // The full record is read, changed and written back, so angles and status are passed back
        // along with the new radius.
        const Owned<Tracking::IPoint> record(m_copy->GetPointTracking(name.c_str()));
        if (record) {
            record->SetSearchRadius(m_aim.radius);
            m_copy->SetPointTracking(name.c_str(), record.get());
        }
    }
}

// Steps the selection by one and stops at the ends: with 3 rows, down from row 2 stays there. With
// nothing selected (-1), down selects row 0 and up does nothing. The figure is projected again
// even if the selection did not move.
void CDialogPerform::MoveSelection(bool down) {
    if (!m_laserOn || m_copy == nullptr) {
        return;
    }
    const int s = m_list.Selected();
    const int n = m_list.Count();
    if (down && s + 1 < n) {
        m_list.Select(s + 1);
        m_list.ScrollRows(1);
    } else if (!down && s > 0 && s < n) {
        m_list.Select(s - 1);
        m_list.ScrollRows(-1);
    }
    m_list.SetFocus();
    const std::u16string name = selectedName();
    const Owned<Tracking::IPoint> record(name.empty() ? nullptr : m_copy->GetPointTracking(name.c_str()));
    if (record && record->IsInRange()) {
        takeAim(*record, false);
    }
    ProjectFigure();
}

// Flips between idle and running. The old state is read first because it is exactly the new
// enabled state of the controls: starting disables them, ending enables them.
void CDialogPerform::ToggleRun() {
    const bool wasActive = m_run.Active();
    for (const int id : kRunControls) {
        EnableItem(*this, id, wasActive);
    }
    SetItemText(*this, IDC_PERFORM_CALCULATION, wasActive ? u"Start" : u"Stop");
    m_run.Toggle();
}

// Serves both start and stop: if a run was active, ToggleRun has just ended it and no step
// follows. Otherwise the counters are reset before the first step reads the target.
void CDialogPerform::StartRun() {
    ToggleRun();
    if (m_run.Active()) {
        m_run.Start();
        NextRunStep();
    }
}

// Starts one tracking of the run, or ends the run when all points are done or the retrack box is
// no longer ticked. The target number is checked against the point count and used as a list row,
// so rows and points must correspond one to one.
void CDialogPerform::NextRunStep() {
    if (m_copy == nullptr) {
        return;
    }
    if (m_run.Target() >= m_copy->GetPointCount() || IsDlgButtonChecked(IDC_PERFORM_RETRACK) != BST_CHECKED) {
        EndRun();
        return;
    }
    const int row = static_cast<int>(m_run.Target());
    m_list.SetFocus();
    m_list.Select(row);
    m_list.EnsureVisible(row);
    const Owned<Tracking::IPoint> record(m_copy->GetPointTracking(m_list.Cell(row, 0).c_str()));
    if (!record) {
        return;
    }
    takeAim(*record, true);
    // StartTargetTracking refuses while this flag is set, so it is cleared before the next
    // tracking starts.
    m_trackingBusy = false;
    if (!StartTargetTracking(TypedTimeout(ItemText(*this, IDC_PERFORM_TIMEOUT)))) {
        return;
    }
    // Counted only after a successful start; the slider position is the number of trackings per
    // target.
    m_run.RunTrackingStarted(
        static_cast<unsigned>(SendDlgItemMessage(IDC_PERFORM_TRACKINGS, TBM_GETPOS, 0, 0)));
}

// Fits the copy and shows the results. If they are accepted, every point's tracking goes from the
// copy to the real calibration, which is fitted itself, and the dialog closes with 1. If not, the
// laser is flipped back and the controls are unlocked. m_copy must not be null on entry;
// NextRunStep has checked it.
void CDialogPerform::EndRun() {
    SetLaser(!m_laserOn);
    m_copy->CalculateRotationTranslation();
    CDialogProperties results(m_copy, FALSE);
    m_nested = true;
    // The results dialog is given this dialog's parent, so this window is not disabled as an owner
    // would be and has to be disabled by hand.
    EnableWindow(GetHwnd(), FALSE);
    const INT_PTR accepted =
        results.DoModal(GetInstance(), IDD_CALIBRATION_PROPERTIES, ::GetParent(GetHwnd()), m_language);
    EnableWindow(GetHwnd(), TRUE);
    m_nested = false;
    // A modal dialog runs its own message loop, in which this dialog's handlers can run too, so
    // m_copy is tested again.
    if (accepted != 0 && m_copy != nullptr) {
        for (unsigned i = 0; i < m_copy->GetPointCount(); ++i) {
            const WCHAR* name = m_copy->GetPoint(i);
            const Owned<Tracking::IPoint> record(name != nullptr ? m_copy->GetPointTracking(name) : nullptr);
            if (record) {
                m_calibration->SetPointTracking(name, record.get());
            }
        }
        m_calibration->CalculateRotationTranslation();
        // The timer stops before the copy is released, and the pointer is cleared so that the null
        // checks in the other methods hold.
        KillTimer(GetHwnd(), kTimerId);
        m_copy->Release();
        m_copy = nullptr;
        EndDialog(1);
        return;
    }
    SetLaser(!m_laserOn);
    ToggleRun();
}

// With the retrack box ticked, the button needs enough points that are both in range and valid: 3
// leave it disabled, 4 enable it. Without the tick it is enabled regardless, and without a copy
// the count stays 0.
void CDialogPerform::RetrackRule() {
    if (IsDlgButtonChecked(IDC_PERFORM_RETRACK) != BST_CHECKED) {
        EnableItem(*this, IDC_PERFORM_CALCULATION, true);
        return;
    }
    unsigned measured = 0;
    for (unsigned i = 0; m_copy != nullptr && i < m_copy->GetPointCount(); ++i) {
        const WCHAR* name = m_copy->GetPoint(i);
        const Owned<Tracking::IPoint> record(name != nullptr ? m_copy->GetPointTracking(name) : nullptr);
        measured += record && record->IsInRange() && record->IsValid() ? 1 : 0;
    }
    EnableItem(*this, IDC_PERFORM_CALCULATION, measured >= kPointsForRun);
}

} // namespace Quorix::Device::Projector::Calibration
