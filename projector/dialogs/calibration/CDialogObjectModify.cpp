/*
 * Fills the point dialog from the selected list row and, on OK, writes the typed target to the
 * object and then to the list. Object and list are borrowed through pointers, and either may be
 * null.
 */
#include "projector/dialogs/calibration/CDialogObjectModify.h"

#include "platform/win32/CommCtrl.h"
#include "projector/dialogs/calibration/CalibrationDialogIds.h"
#include "projector/dialogs/calibration/DialogNumbers.h"

namespace Quorix::Device::Projector::Calibration {

BOOL CDialogObjectModify::OnInitDialog(HWND focus) {
    if (!CDialog::OnInitDialog(focus)) {
        return FALSE;
    }
    SetWindowTextW(GetHwnd(), m_caption.c_str());
    const int row = m_list != nullptr ? m_list->Selected() : -1;
    SetItemText(*this, IDC_MODIFY_NAME, row >= 0 ? m_list->Cell(row, 0) : u"Test");
    // Counts on the ids of X, Y and Z following the name's id directly, in the order of list
    // columns 1 to 3.
    for (int column = 1; column <= 3; ++column) {
        SetItemText(*this, IDC_MODIFY_NAME + column, row >= 0 ? m_list->Cell(row, column) : u"0.000");
    }
    return TRUE;
}

LRESULT CDialogObjectModify::OnCommand(WORD id, WORD code, HWND control) {
    if (code == EN_KILLFOCUS && id >= IDC_MODIFY_X && id <= IDC_MODIFY_Z) {
        SetItemText(*this, id, Formatted("%.3lf", TypedNumber(ItemText(*this, id))));
    } else if (id == IDOK) {
        // Runs before the dialog ends because it reads the typed texts from the controls.
        store();
        EndDialog(1);
    } else if (id == IDCANCEL) {
        EndDialog(0);
    }
    return CDialog::OnCommand(id, code, control);
}

void CDialogObjectModify::store() {
    const std::u16string name = ItemText(*this, IDC_MODIFY_NAME);
    const double xyz[3] = {TypedNumber(ItemText(*this, IDC_MODIFY_X)),
                           TypedNumber(ItemText(*this, IDC_MODIFY_Y)),
                           TypedNumber(ItemText(*this, IDC_MODIFY_Z))};
    // The object comes first: if it refuses the target, the list stays unchanged and the two still
    // agree.
    if (m_object == nullptr || !m_object->AddTarget(name.c_str(), xyz[0], xyz[1], xyz[2]) ||
        m_list == nullptr) {
        return;
    }
    // A known name reuses its row, so moving a target adds no second one.
    int row = m_list->Find(name);
    if (row < 0) {
        row = m_list->Append(name);
    }
    for (int column = 1; column <= 3; ++column) {
        m_list->SetCell(row, column, Formatted("%.3lf", xyz[column - 1]));
    }
}

} // namespace Quorix::Device::Projector::Calibration
