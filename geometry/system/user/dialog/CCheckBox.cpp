/*
 * Reads and sets the check state by messages through the owner dialog, keeping no copy of it here.
 */
#include "geometry/system/user/dialog/CCheckBox.h"

#include "platform/win32/CommCtrl.h"

namespace System::User::Dialog {

UINT CCheckBox::GetCheck() {
    return static_cast<UINT>(m_owner.SendDlgItemMessage(m_id, BM_GETCHECK, 0, 0));
}

void CCheckBox::SetCheck(UINT state) {
    m_owner.SendDlgItemMessage(m_id, BM_SETCHECK, state, 0);
}

} // namespace System::User::Dialog
