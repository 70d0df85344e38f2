/*
 * Drives the combo box, check box and IP address wrappers against real controls of a running
 * dialog. The work sits in a steps function that TestDialog calls at the end of its
 * initialisation, inside the modal loop, so the controls exist by then. The last step must end the
 * dialog, or run would not return.
 */
#include "geometry/system/tests/TestDialog.h"
#include "geometry/system/user/dialog/CAddressIP.h"
#include "geometry/system/user/dialog/CCheckBox.h"
#include "geometry/system/user/dialog/CComboBox.h"
#include "platform/win32/CommCtrl.h"

#include <gtest/gtest.h>

namespace System::User::Dialog {
namespace {

TEST(DialogWrappersTest, TheControlsOfTheOwnerAreReachedByTheirIds) {
    TestDialog dialog;
    dialog.steps = [](TestDialog& d) {
        CComboBox combo(d, IDC_COMBO);
        // The literal is split because a hex escape takes as many hex digits as follow: d and e
        // would otherwise join the escape.
        EXPECT_EQ(combo.AddString("M\xfc"
                                  "de"),
                  0);
        EXPECT_EQ(combo.AddString(u"Second"), 1);
        EXPECT_NE(combo.SetItemData(1, 700), CB_ERR);
        EXPECT_EQ(combo.GetCount(), 2);
        EXPECT_EQ(combo.GetCurSel(), CB_ERR);
        EXPECT_EQ(combo.SetCurSel(1), 1);
        EXPECT_EQ(combo.GetItemData(combo.GetCurSel()), 700);
        WCHAR first[8] = {};
        d.SendDlgItemMessage(IDC_COMBO, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
        EXPECT_EQ(std::u16string(first), u"M\u00fcde"); // 8-bit text is Windows-1252
        combo.Enable(FALSE);
        EXPECT_FALSE(IsWindowEnabled(d.GetDlgItem(IDC_COMBO).GetHwnd()));
        combo.ResetContent();
        EXPECT_EQ(combo.GetCount(), 0);
        EXPECT_EQ(combo.GetCurSel(), CB_ERR);

        CCheckBox check(d, IDC_CHECK);
        EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
        check.SetCheck(BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_CHECK), BST_CHECKED);

        CAddressIP address(d, IDC_ADDRESS);
        // Starts at 1 so that the 0 written for a blank control can be told from an untouched
        // variable.
        DWORD value = 1;
        EXPECT_EQ(address.GetAddress(&value), 0);
        EXPECT_EQ(value, 0u);
        // The first octet is the high byte: 0xC0 is 192.
        address.SetAddress(0xC0A80064);
        EXPECT_EQ(address.GetAddress(&value), 4);
        EXPECT_EQ(value, 0xC0A80064u);
        d.EndDialog(1);
    };
    EXPECT_EQ(dialog.run(nullptr, LANG_NEUTRAL), 1);
}

} // namespace
} // namespace System::User::Dialog
