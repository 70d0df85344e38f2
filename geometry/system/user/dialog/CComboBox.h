// A combo box of a dialog, reached through its owner and id: every operation is one message sent
// through the owner.
#pragma once

#include "geometry/system/user/CDialogBase.h"

namespace System::User::Dialog {

class CComboBox {
public:
    CComboBox(CDialogBase& owner, int id) : m_owner(owner), m_id(id) {}

    // The new item's index, or CB_ERR.
    int AddString(LPCWSTR text);
    // 8-bit text in Windows-1252.
    int AddString(LPCSTR text);
    int GetCount();
    // CB_ERR when the box has no selection.
    int GetCurSel();
    // -1 removes the selection.
    int SetCurSel(int index);
    LRESULT GetItemData(int index);
    int SetItemData(int index, LRESULT data);
    void ResetContent();
    // Enables or disables the box itself.
    void Enable(BOOL enable);

private:
    CDialogBase& m_owner;
    int m_id;
};

} // namespace System::User::Dialog
