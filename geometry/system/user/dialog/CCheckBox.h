// A check box of a dialog, reached through its owner and id.
#pragma once

#include "geometry/system/user/CDialogBase.h"

namespace System::User::Dialog {

class CCheckBox {
public:
    CCheckBox(CDialogBase& owner, int id) : m_owner(owner), m_id(id) {}

    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    UINT GetCheck();
    void SetCheck(UINT state);

private:
    CDialogBase& m_owner;
    int m_id;
};

} // namespace System::User::Dialog
