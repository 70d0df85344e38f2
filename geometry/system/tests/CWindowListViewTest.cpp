/*
 * Checks the list view wrapper on a list that a dialog already contains and on one that the
 * wrapper creates itself. Both tests work inside the steps callback of a TestDialog, since the
 * list needs a living parent window. The rows are put in with plain list messages, so reading and
 * selecting through the wrapper is tested against contents it did not write. EndDialog closes each
 * callback and lets run() return.
 */
#include "geometry/system/user/CWindowListView.h"

#include "geometry/system/tests/TestDialog.h"
#include "platform/win32/CommCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace System::User {
namespace {

// Two columns and the rows given, each row's texts "<row>.<column>" unless given.
void fill(HWND list, int rows) {
    // Columns come first, as a text for column 1 needs that column to exist.
    for (int column = 0; column < 2; ++column) {
        LVCOLUMNW c;
        c.mask = LVCF_TEXT;
        // The structure wants a writable pointer, but inserting only reads the text.
        c.pszText = const_cast<LPWSTR>(column == 0 ? u"Name" : u"Value");
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c));
    }
    for (int row = 0; row < rows; ++row) {
        // The row number is a single digit, so the texts are right for at most 10 rows, 0 to 9.
        std::u16string texts[2] = {std::u16string(1, u'0' + row) + u".0",
                                   std::u16string(1, u'0' + row) + u".1"};
        LVITEMW item;
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = texts[0].data();
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        // Inserting a row sets only the text of column 0. The second text needs a message of its
        // own.
        item.iSubItem = 1;
        item.pszText = texts[1].data();
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
}

// Returns only the selected and focused bits, so the callers can compare for equality.
UINT stateOf(HWND list, int row) {
    return static_cast<UINT>(
        SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED | LVIS_FOCUSED));
}

TEST(CWindowListViewTest, ReadsCellTextsAndSelectsRowsOfADialogsList) {
    TestDialog dialog;
    dialog.steps = [](TestDialog& d) {
        CWindowListView list(d.GetDlgItem(IDC_LIST));
        const HWND hwnd = list.GetHwnd();
        fill(hwnd, 3);
        // Two characters more than the 128 that GetItemText has room for, terminator included.
        std::u16string longText(130, u'x');
        LVITEMW item;
        item.iSubItem = 1;
        item.pszText = longText.data();
        SendMessageW(hwnd, LVM_SETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&item));

        // Eight characters beyond the capacity are filled with a marker. If text[128] still holds
        // it after the long read, nothing was written past the limit.
        WCHAR text[CWindowListView::kTextCapacity + 8];
        std::fill(std::begin(text), std::end(text), u'#');
        EXPECT_TRUE(list.GetItemText(1, 1, text));
        EXPECT_EQ(std::u16string(text), u"1.1");
        EXPECT_TRUE(list.GetItemText(2, 1, text));
        EXPECT_EQ(std::u16string(text), std::u16string(127, u'x')); // 128 with the terminator
        EXPECT_EQ(text[128], u'#');
        // Three rows have the indices 0 to 2, so row 3 does not exist.
        EXPECT_FALSE(list.GetItemText(3, 0, text));

        // Selecting leaves the focus where it was; without LVS_SINGLESEL selections add up.
        LVITEMW focus;
        // Row 0 gets the focus but no selection, to show that selecting other rows moves neither.
        focus.state = LVIS_FOCUSED;
        focus.stateMask = LVIS_FOCUSED;
        SendMessageW(hwnd, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&focus));
        EXPECT_TRUE(list.SelectItem(1));
        EXPECT_TRUE(list.SelectItem(2));
        // Exact values: row 0 is not selected, and rows 1 and 2 have not taken the focus.
        EXPECT_EQ(stateOf(hwnd, 0), LVIS_FOCUSED);
        EXPECT_EQ(stateOf(hwnd, 1), LVIS_SELECTED);
        EXPECT_EQ(stateOf(hwnd, 2), LVIS_SELECTED);
        EXPECT_FALSE(list.SelectItem(5));
        d.EndDialog(1);
    };
    EXPECT_EQ(dialog.run(nullptr, LANG_NEUTRAL), 1);
}

TEST(CWindowListViewTest, CreateMakesOneChildListOnly) {
    TestDialog dialog;
    dialog.steps = [](TestDialog& d) {
        CWindowListView made;
        ASSERT_TRUE(made.Create(WS_CHILD | LVS_REPORT, d.GetHwnd(), 2001));
        EXPECT_EQ(GetDlgItem(d.GetHwnd(), 2001), made.GetHwnd());
        WCHAR className[32];
        GetClassNameW(made.GetHwnd(), className, 32);
        // The platform's list view class, which shows that a real list control was made.
        EXPECT_EQ(std::u16string(className), u"SysListView32");
        const HWND first = made.GetHwnd();
        // A second Create would lose the handle of the first list, so it is refused and the handle
        // stays.
        EXPECT_FALSE(made.Create(WS_CHILD | LVS_REPORT, d.GetHwnd(), 2002)); // holds one already
        EXPECT_EQ(made.GetHwnd(), first);
        // A wrapper put around an existing control counts as holding a window too, so it can't
        // create one either.
        CWindowListView taken(d.GetDlgItem(IDC_LIST));
        EXPECT_FALSE(taken.Create(WS_CHILD | LVS_REPORT, d.GetHwnd(), 2003));
        // The created list must work like the dialog's own, so one row is written and read back.
        fill(made.GetHwnd(), 1);
        WCHAR text[CWindowListView::kTextCapacity];
        EXPECT_TRUE(made.GetItemText(0, 0, text));
        EXPECT_EQ(std::u16string(text), u"0.0");
        d.EndDialog(1);
    };
    EXPECT_EQ(dialog.run(nullptr, LANG_NEUTRAL), 1);
}

} // namespace
} // namespace System::User
