// An IP address control of a dialog, reached through its owner and id. Addresses are numbers whose
// highest byte is the first field.
#pragma once

#include "geometry/system/user/CDialogBase.h"

namespace System::User::Dialog {

class CAddressIP {
public:
    CAddressIP(CDialogBase& owner, int id) : m_owner(owner), m_id(id) {}

    void SetAddress(DWORD address);
    // The address (blank fields read 0) into *address; the number of fields that are not blank.
    int GetAddress(DWORD* address);

private:
    CDialogBase& m_owner;
    int m_id;
};

} // namespace System::User::Dialog
