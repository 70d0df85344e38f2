/*
 * Shows the targets of a calibration object in a list and edits them in a clone, which replaces
 * the object's targets on OK. Row n of the list stands for target n of the clone, so both must
 * change together. The clone lives from OnInitDialog until OK, cancel or the destructor releases
 * it.
 */
#include "projector/dialogs/calibration/CDialogObjectProperties.h"

#include "platform/win32/CommCtrl.h"
#include "projector/dialogs/calibration/CDialogObjectModify.h"
#include "projector/dialogs/calibration/CalibrationDialogIds.h"
#include "projector/dialogs/calibration/DialogNumbers.h"
#include "projector/dialogs/calibration/Owned.h"

namespace Quorix::Device::Projector::Calibration {

CDialogObjectProperties::~CDialogObjectProperties() {
    releaseCopy();
}

// Clearing the pointer lets this run again from the destructor after OK or cancel without a second
// Release.
void CDialogObjectProperties::releaseCopy() {
    if (m_copy != nullptr) {
        m_copy->Release();
        m_copy = nullptr;
    }
}

BOOL CDialogObjectProperties::OnInitDialog(HWND focus) {
    if (!CDialog::OnInitDialog(focus)) {
        return FALSE;
    }
    m_list = TargetList(GetDlgItem(IDC_OBJECT_TARGETS));
    m_list.Prepare({{u"Name", 50}, {u"X [mm]", 75}, {u"Y [mm]", 75}, {u"Z [mm]", 75}});
    m_copy = m_object != nullptr ? m_object->Clone() : nullptr;
    // Without an object or a clone there is nothing to edit, so OK is disabled and the list stays
    // empty.
    if (m_copy == nullptr) {
        EnableItem(*this, IDOK, false);
        return TRUE;
    }
    // Appending in target order sets up the match of row and index that deletion relies on. A
    // target without a position keeps a row with just its name.
    for (unsigned i = 0; i < m_copy->GetTargetCount(); ++i) {
        const int row = m_list.Append(m_copy->GetTargetName(i));
        const Owned<Geometry::CVector3D> position(m_copy->GetTargetPosition(i));
        if (position) {
            m_list.SetCell(row, 1, Formatted("%.3lf", position->x));
            m_list.SetCell(row, 2, Formatted("%.3lf", position->y));
            m_list.SetCell(row, 3, Formatted("%.3lf", position->z));
        }
    }
    if (m_list.Count() > 0) {
        m_list.Select(0);
    }
    return TRUE;
}

LRESULT CDialogObjectProperties::OnNotify(WPARAM id, NMHDR* header) {
    if (id != IDC_OBJECT_TARGETS || header == nullptr || header->code != LVN_KEYDOWN || m_copy == nullptr) {
        return CDialog::OnNotify(id, header);
    }
    const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
    if (key == VK_DELETE) {
        const int row = m_list.Selected();
        if (row >= 0) {
            // The row serves as the target's index, so it leaves both the clone and the list.
            m_copy->RemoveTarget(static_cast<unsigned>(row));
            m_list.Delete(row);
        }
    } else if (key == VK_INSERT) {
        insertTarget();
    }
    return TRUE;
}

void CDialogObjectProperties::insertTarget() {
    // The point dialog gets the clone and this list, so its OK updates both before DoModal
    // returns.
    CDialogObjectModify modify(m_copy, &m_list, ItemText(*this, IDC_OBJECT_GROUP));
    EnableWindow(GetHwnd(), FALSE);
    modify.DoModal(GetInstance(), IDD_CALIBRATION_OBJECT_MODIFY, ::GetParent(GetHwnd()), 0);
    EnableWindow(GetHwnd(), TRUE);
}

LRESULT CDialogObjectProperties::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDOK) {
        if (m_copy != nullptr) {
            // Clearing first makes deleted targets disappear. m_object cannot be null here, since
            // a clone exists only when there was an object to clone.
            m_object->Clear();
            for (unsigned i = 0; i < m_copy->GetTargetCount(); ++i) {
                const Owned<Geometry::CVector3D> position(m_copy->GetTargetPosition(i));
                if (position) {
                    m_object->AddTarget(m_copy->GetTargetName(i), position->x, position->y, position->z);
                }
            }
        }
        releaseCopy();
        EndDialog(1);
    } else if (id == IDCANCEL) {
        releaseCopy();
        EndDialog(0);
    }
    return CDialog::OnCommand(id, code, control);
}

} // namespace Quorix::Device::Projector::Calibration
