#include "geometry/system/user/dialog/CAddressIP.h"

#include "platform/win32/CommCtrl.h"

namespace System::User::Dialog {

void CAddressIP::SetAddress(DWORD address) {
    m_owner.SendDlgItemMessage(m_id, IPM_SETADDRESS, 0, static_cast<LPARAM>(address));
}

int CAddressIP::GetAddress(DWORD* address) {
    return static_cast<int>(
        m_owner.SendDlgItemMessage(m_id, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(address)));
}

} // namespace System::User::Dialog
