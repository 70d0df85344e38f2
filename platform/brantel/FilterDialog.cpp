/*
 * Shows a filter's type and parameters in a dialog and writes them back on OK. The dialog works on
 * the caller's Filters by reference, so that object must outlive it, and only OnOK changes it.
 */
#include "platform/brantel/FilterDialog.h"

#include "platform/brantel/FilterDialogIds.h"
#include "platform/rudave/StringHelper.h"
#include "platform/win32/CommCtrl.h"

FilterDialog::FilterDialog(Filters& filters, CWnd* parent)
    : CDialog(IDD_BRANTEL_FILTERS, parent), m_filters(filters) {}

BOOL FilterDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The radio button ids must be consecutive and in the order of Filters::Type, as type 2 checks
    // the button IDC_FILTER_NONE + 2. OnOK relies on the same order.
    CheckRadioButton(m_hWnd, IDC_FILTER_NONE, IDC_FILTER_DISTANCE,
                     IDC_FILTER_NONE + m_filters.GetFilterType());
    CString text;
    text.Format("%g", m_filters.GetMinAngle());
    SetDlgItemText(IDC_FILTER_ANGLE_VALUE, text);
    text.Format("%ld", m_filters.GetNumPoints());
    SetDlgItemText(IDC_FILTER_POINTS_VALUE, text);
    text.Format("%g", m_filters.GetMinDistance());
    SetDlgItemText(IDC_FILTER_DISTANCE_VALUE, text);
    return TRUE;
}

void FilterDialog::OnOK() {
    for (int type = Filters::kNone; type <= Filters::kMinDistance; ++type) {
        if (IsDlgButtonChecked(m_hWnd, IDC_FILTER_NONE + type) == BST_CHECKED) {
            m_filters.SetFilterType(type);
        }
    }
    const auto number = [this](int id, double& value) {
        CString text;
        GetDlgItemText(id, text);
        return StringHelper::ReadDouble(text, value);
    };
    double value = 0.0;
    if (number(IDC_FILTER_ANGLE_VALUE, value)) {
        m_filters.SetMinAngle(value);
    }
    // The range is checked before the cast, since converting a double that a long cannot hold is
    // undefined. A fraction is cut off, so 7.9 becomes 7.
    if (number(IDC_FILTER_POINTS_VALUE, value) && value >= 2.0 && value <= 1.0e9) {
        m_filters.SetNumPoints(static_cast<long>(value));
    }
    if (number(IDC_FILTER_DISTANCE_VALUE, value)) {
        m_filters.SetMinDistance(value);
    }
    CDialog::OnOK();
}
