/*
 * Turns calls into messages for a combo box that is found by its id in the owner dialog, so the
 * items and the selection live in the control alone. The 8-bit AddString converts its text and
 * continues in the wide one.
 */
#include "geometry/system/user/dialog/CComboBox.h"

#include "platform/win32/CommCtrl.h"
#include "platform/win32/TextConversion.h"

namespace System::User::Dialog {

// Use the returned index for SetItemData: a box with CBS_SORT may insert the item before the end.
int CComboBox::AddString(LPCWSTR text) {
    return static_cast<int>(
        m_owner.SendDlgItemMessage(m_id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

int CComboBox::AddString(LPCSTR text) {
    // A null text is read as an empty one, so it still adds an item.
    const std::u16string wide = tvx::Cp1252ToUtf16(text != nullptr ? text : "");
    return AddString(wide.c_str());
}

int CComboBox::GetCount() {
    return static_cast<int>(m_owner.SendDlgItemMessage(m_id, CB_GETCOUNT, 0, 0));
}

int CComboBox::GetCurSel() {
    return static_cast<int>(m_owner.SendDlgItemMessage(m_id, CB_GETCURSEL, 0, 0));
}

int CComboBox::SetCurSel(int index) {
    return static_cast<int>(m_owner.SendDlgItemMessage(m_id, CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

// CB_ERR is -1, so stored data of -1 looks the same as a failure.
LRESULT CComboBox::GetItemData(int index) {
    return m_owner.SendDlgItemMessage(m_id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}

int CComboBox::SetItemData(int index, LRESULT data) {
    return static_cast<int>(
        m_owner.SendDlgItemMessage(m_id, CB_SETITEMDATA, static_cast<WPARAM>(index), data));
}

void CComboBox::ResetContent() {
    m_owner.SendDlgItemMessage(m_id, CB_RESETCONTENT, 0, 0);
}

void CComboBox::Enable(BOOL enable) {
    // Enabling is a state of the window and not a combo box message, so the control's handle is
    // needed.
    EnableWindow(m_owner.GetDlgItem(m_id).GetHwnd(), enable);
}

} // namespace System::User::Dialog
