/*
 * Edits an area as six trackbars in three pairs, where the position of one bar limits the range of
 * its partner. Opening converts the calibration's start and length vectors into ranges and
 * positions, then runs the scroll handler once per pair to set limits and captions. Each later
 * movement goes through the same handler. "OK" reads the six positions back and converts them into
 * the two vectors; until then the calibration is not touched.
 */
#include "projector/dialogs/calibration/CDialogProjectionArea.h"

#include "platform/win32/CommCtrl.h"
#include "projector/dialogs/calibration/AreaMapping.h"
#include "projector/dialogs/calibration/CalibrationDialogIds.h"
#include "projector/dialogs/calibration/DialogItems.h"
#include "projector/dialogs/calibration/Owned.h"

namespace Quorix::Device::Projector::Calibration {
namespace {

constexpr int kPageSize = 100;
// The six trackbars need consecutive ids from here, in the order of the arrays of AreaToTrackbars
// and AreaFromPositions, because bar i is addressed as kFirstBar + i.
constexpr int kFirstBar = IDC_AREA_PHI_MIN;

// The three pairs of trackbars: minimum, maximum and the group that shows them.
struct Pair {
    int minimum;
    int maximum;
    int group;
};
constexpr Pair kPairs[] = {{IDC_AREA_PHI_MIN, IDC_AREA_PHI_MAX, IDC_AREA_PHI_GROUP},
                           {IDC_AREA_THETA_MIN, IDC_AREA_THETA_MAX, IDC_AREA_THETA_GROUP},
                           {IDC_AREA_DEPTH_OFFSET, IDC_AREA_DEPTH_RANGE, IDC_AREA_DEPTH_GROUP}};

} // namespace

int CDialogProjectionArea::position(int id) {
    return static_cast<int>(SendDlgItemMessage(id, TBM_GETPOS, 0, 0));
}

BOOL CDialogProjectionArea::OnInitDialog(HWND focus) {
    if (!CDialog::OnInitDialog(focus)) {
        return FALSE;
    }
    // Saved before the scroll handler overwrites the group's text, since each new depth caption is
    // built from this original.
    m_depthCaption = ItemText(*this, IDC_AREA_DEPTH_GROUP);
    if (m_calibration == nullptr) {
        return TRUE;
    }
    const Owned<Geometry::CVector3D> start(m_calibration->GetAreaStart());
    const Owned<Geometry::CVector3D> length(m_calibration->GetAreaLength());
    if (!start || !length) {
        return TRUE;
    }
    const AreaTrackbars bars = AreaToTrackbars(*start, *length, m_calibration->GetMaxAngle());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const int id = kFirstBar + static_cast<int>(i);
        SendDlgItemMessage(id, TBM_SETPAGESIZE, 0, kPageSize);
        SendDlgItemMessage(id, TBM_SETRANGEMIN, FALSE, bars[i].minimum);
        SendDlgItemMessage(id, TBM_SETRANGEMAX, FALSE, bars[i].maximum);
        // The range has to be set first: a trackbar clamps its position to the range it has at
        // that moment.
        SendDlgItemMessage(id, TBM_SETPOS, TRUE, bars[i].position);
    }
    for (const Pair& p : kPairs) {
        // Acts as if each minimum bar had just been released. The position 0 passed here is not
        // used for the captions, as the handler reads the bars themselves.
        OnHScroll(TB_ENDTRACK, 0, GetDlgItem(p.minimum).GetHwnd());
    }
    return TRUE;
}

LRESULT CDialogProjectionArea::OnHScroll(WORD code, WORD scrollPosition, HWND scrollBar) {
    const int id = GetDlgCtrlID(scrollBar);
    for (const Pair& p : kPairs) {
        // The moved bar becomes the limit of the other: with the minimum at 20 the maximum can go
        // down to 20 but not below. Both positions are read only after that, because a narrowed
        // range can shift the partner.
        if (id == p.minimum) {
            SendDlgItemMessage(p.maximum, TBM_SETRANGEMIN, TRUE, position(p.minimum));
        } else if (id == p.maximum) {
            SendDlgItemMessage(p.minimum, TBM_SETRANGEMAX, TRUE, position(p.maximum));
        } else {
            continue;
        }
        const int low = position(p.minimum);
        const int high = position(p.maximum);
        SetItemText(*this, p.group,
                    p.group == IDC_AREA_PHI_GROUP     ? AngleRangeCaption("Phi", low, high)
                    : p.group == IDC_AREA_THETA_GROUP ? AngleRangeCaption("Theta", low, high)
                                                      : DepthRangeCaption(m_depthCaption, low, high));
    }
    return CDialog::OnHScroll(code, scrollPosition, scrollBar);
}

LRESULT CDialogProjectionArea::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDOK) {
        store();
    } else if (id == IDCANCEL) {
        EndDialog(0);
    }
    return CDialog::OnCommand(id, code, control);
}

void CDialogProjectionArea::store() {
    const Owned<Geometry::CVector3D> start(m_calibration != nullptr ? m_calibration->GetAreaStart()
                                                                    : nullptr);
    const Owned<Geometry::CVector3D> length(m_calibration != nullptr ? m_calibration->GetAreaLength()
                                                                     : nullptr);
    // Without both vectors nothing is stored and EndDialog(1) is not reached, unlike a refused
    // length, which still closes with 1.
    if (!start || !length) {
        return;
    }
    std::array<int, 6> positions{};
    for (std::size_t i = 0; i < positions.size(); ++i) {
        positions[i] = position(kFirstBar + static_cast<int>(i));
    }
    // A length that is not above 0 would lose the area: then neither vector is stored.
    if (const auto area = AreaFromPositions(positions)) {
        *start = area->first;
        *length = area->second;
        m_calibration->SetAreaStart(start.get());
        m_calibration->SetAreaLength(length.get());
    }
    EndDialog(1);
}

} // namespace Quorix::Device::Projector::Calibration
