/*
 * Checks that check boxes and radio groups exchange their state with a dialog's members.
 * UpdateData(FALSE) carries the members to the controls and UpdateData(TRUE) carries the controls
 * back, both through the same DoDataExchange.
 */
#include "platform/mfc/DialogButtons.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/tests/FrameworkTestResources.h"
#include "platform/win32/CommCtrl.h"

#include <gtest/gtest.h>

namespace {

class ButtonsDialog : public CDialog {
public:
    int enable = 0;
    int choice = 0;
    int sign = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Check(dx, IDC_ENABLE, enable);
        // Names the first button of a group; the member holds the checked button's position
        // counted from there, starting at 0.
        DDX_Radio(dx, IDC_FIRST, choice);
        DDX_Radio(dx, IDC_PLUS, sign);
    }
};

bool checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == static_cast<UINT>(BST_CHECKED);
}

TEST(DialogButtons, CheckBoxesAndRadioGroupsExchangeTheirIndexes) {
    ButtonsDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_BUTTONS));
    dialog.enable = 1;
    dialog.choice = 2;
    dialog.sign = 1;
    dialog.UpdateData(FALSE);
    EXPECT_TRUE(checked(dialog.m_hWnd, IDC_ENABLE));
    // Position 2 from IDC_FIRST is the third button, and position 1 from IDC_PLUS is IDC_MINUS.
    EXPECT_TRUE(checked(dialog.m_hWnd, IDC_THIRD));
    EXPECT_FALSE(checked(dialog.m_hWnd, IDC_FIRST));
    EXPECT_TRUE(checked(dialog.m_hWnd, IDC_MINUS)); // the next group is its own

    CheckDlgButton(dialog.m_hWnd, IDC_ENABLE, static_cast<UINT>(BST_UNCHECKED));
    // Cleared by hand because CheckDlgButton changes one button and leaves the others in its group
    // alone; otherwise two would be checked.
    CheckDlgButton(dialog.m_hWnd, IDC_THIRD, static_cast<UINT>(BST_UNCHECKED));
    CheckDlgButton(dialog.m_hWnd, IDC_SECOND, static_cast<UINT>(BST_CHECKED));
    CheckDlgButton(dialog.m_hWnd, IDC_MINUS, static_cast<UINT>(BST_UNCHECKED));
    dialog.UpdateData(TRUE);
    EXPECT_EQ(dialog.enable, 0);
    EXPECT_EQ(dialog.choice, 1);
    EXPECT_EQ(dialog.sign, -1); // none checked
    dialog.DestroyWindow();
}

} // namespace
