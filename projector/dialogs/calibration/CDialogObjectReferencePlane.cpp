/*
 * Shows the three vectors of a plane in nine edits and writes back the groups the user changed.
 * Opening fills each group and then records its texts as the baseline; "OK" compares the edits
 * with that baseline and hands each changed group to the object. A refused group keeps its old
 * baseline, so the next "OK" tries it again, while accepted ones are skipped.
 */
#include "projector/dialogs/calibration/CDialogObjectReferencePlane.h"

#include "projector/dialogs/calibration/CalibrationDialogIds.h"
#include "projector/dialogs/calibration/DialogItems.h"
#include "projector/dialogs/calibration/DialogNumbers.h"
#include "projector/dialogs/calibration/Owned.h"

namespace Quorix::Device::Projector::Calibration {
namespace {

constexpr unsigned kSizeGroup = 2;

// The nine edits need consecutive ids: group 1 starts at IDC_PLANE_ORIGIN + 3 and ends at + 5.
int firstEdit(unsigned group) {
    return IDC_PLANE_ORIGIN + static_cast<int>(group) * 3;
}

} // namespace

ShownGroup::Texts CDialogObjectReferencePlane::groupTexts(unsigned group) {
    const int first = firstEdit(group);
    return {ItemText(*this, first), ItemText(*this, first + 1), ItemText(*this, first + 2)};
}

BOOL CDialogObjectReferencePlane::OnInitDialog(HWND focus) {
    if (!CDialog::OnInitDialog(focus)) {
        return FALSE;
    }
    for (unsigned group = 0; group < m_groups.size(); ++group) {
        const Owned<Geometry::CVector3D> v(m_object != nullptr ? m_object->GetPlaneVector(group) : nullptr);
        if (v) {
            const int first = firstEdit(group);
            SetItemText(*this, first, Formatted("%.1lf", v->x));
            SetItemText(*this, first + 1, Formatted("%.1lf", v->y));
            SetItemText(*this, first + 2, Formatted("%.1lf", v->z));
        }
        // Must follow the writes above, because the baseline is the rounded text in the edits. A
        // group without a vector gets a baseline too.
        m_groups[group].Show(groupTexts(group));
    }
    return TRUE;
}

LRESULT CDialogObjectReferencePlane::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDOK) {
        store();
    } else if (id == IDCANCEL) {
        EndDialog(0);
    }
    return CDialog::OnCommand(id, code, control);
}

void CDialogObjectReferencePlane::store() {
    // Only an object to carry values: x, y and z are overwritten before each SetPlaneVector.
    const Owned<Geometry::CVector3D> carrier(m_object != nullptr ? m_object->GetPlaneVector(0) : nullptr);
    if (!carrier) {
        EndDialog(1);
        return;
    }
    bool all = true;
    for (unsigned group = 0; group < m_groups.size(); ++group) {
        const ShownGroup::Texts texts = groupTexts(group);
        // Skipping an untouched group keeps its full precision: 12.34 is shown as 12.3 and would
        // otherwise be stored as 12.3.
        if (!m_groups[group].ChangedIn(texts)) {
            continue;
        }
        carrier->x = TypedNumber(texts[0]);
        carrier->y = TypedNumber(texts[1]);
        carrier->z = group == kSizeGroup ? PlaneAngle(TypedNumber(texts[2])) : TypedNumber(texts[2]);
        if (m_object->SetPlaneVector(group, carrier.get())) {
            m_groups[group].Show(texts); // stored: what is there now counts as shown
        } else {
            all = false;
        }
    }
    if (all) {
        EndDialog(1);
    }
}

} // namespace Quorix::Device::Projector::Calibration
