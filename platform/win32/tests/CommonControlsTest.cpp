/*
 * Drives the controls of one dialog with the messages that input or a program would send, and
 * checks both their state and what they tell their parent. The dialog procedure turns the
 * commands, notifications and scroll messages it gets into short strings in g_seen, which the
 * tests compare in order. The fixture makes a new dialog for each test and empties the log after
 * creation. A test that cares only about later messages clears g_seen again before the step it
 * checks.
 */
#include "platform/win32/CommCtrl.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/tests/TestResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Messages sent to a window of the same thread are handled before SendMessageW returns, so the log
// can be read right after each send, without a message loop.
std::vector<std::string> g_seen;
// While true, recordingProc refuses every step of the up-down control.
bool g_refuseSteps = false;

// Notification codes are negative numbers kept in an unsigned field. The cast makes UDN_DELTAPOS
// read as -722 instead of 4294966574.
std::string code(UINT value) {
    return std::to_string(static_cast<int>(value));
}

// Logs a command as control id and code, a notification as id and code with details for some
// codes, and a scroll message as request and position. TRUE tells the dialog manager that the
// message was handled.
INT_PTR CALLBACK recordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        g_seen.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        std::string entry = "notify " + std::to_string(header->idFrom) + " " + code(header->code);
        // The states are bit sets of LVIS_FOCUSED (1) and LVIS_SELECTED (2), so "0->3" means that
        // the row got both at once.
        if (header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            entry += " row " + std::to_string(change->iItem) + " " + std::to_string(change->uOldState) +
                     "->" + std::to_string(change->uNewState);
        }
        if (header->code == LVN_KEYDOWN) {
            entry += " key " + std::to_string(reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey);
        }
        if (header->code == NM_CLICK) {
            entry += " row " + std::to_string(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
        }
        if (header->code == LVN_ITEMCHANGING) {
            return FALSE; // allowed; only the changes are recorded
        }
        g_seen.push_back(entry);
        // The return value of a dialog procedure only says that the message was handled. The
        // answer itself goes through DWLP_MSGRESULT, where nonzero stops the step. The entry is
        // already logged by then, so a refused step shows up too.
        if (header->code == UDN_DELTAPOS && g_refuseSteps) {
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
        }
        return TRUE;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
        g_seen.push_back(std::string(message == WM_VSCROLL ? "vscroll " : "hscroll ") +
                         std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        return TRUE;
    default:
        return FALSE;
    }
}

class CommonControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals outlive the fixture, so what the previous test left must go before the new
        // dialog sends anything.
        g_seen.clear();
        g_refuseSteps = false;
        m_dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_CONTROLS), nullptr,
                                      recordingProc, 0);
        ASSERT_NE(m_dialog, nullptr);
        g_seen.clear(); // focus notifications of the creation
    }
    void TearDown() override { DestroyWindow(m_dialog); }

    HWND item(int id) const { return GetDlgItem(m_dialog, id); }
    // Text longer than 63 characters would be cut to leave room for the terminator.
    std::u16string text(int id) const {
        WCHAR buffer[64];
        GetDlgItemTextW(m_dialog, id, buffer, 64);
        return buffer;
    }

    HWND m_dialog = nullptr;
};

TEST_F(CommonControlsTest, ListBoxClickSelectsTheItemUnderIt) {
    // Added out of alphabetical order: the list keeps the order of insertion, so row 1 is "a".
    for (const char16_t* t : {u"b", u"a", u"c"}) {
        SendMessageW(item(IDC_LIST), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    }
    SendMessageW(item(IDC_LIST), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 14)); // the second row
    EXPECT_EQ(SendMessageW(item(IDC_LIST), LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(GetFocus(), item(IDC_LIST));
    // One LBN_SELCHANGE (1) from the list box; adding the items and taking the focus log nothing.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"command 3001 1"}));
    WCHAR buffer[8];
    SendMessageW(item(IDC_LIST), LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(std::u16string(buffer), u"a");
    // A start of -1 searches from the top. The whole string is compared without regard to case, so
    // "C" finds "c" at index 2.
    EXPECT_EQ(SendMessageW(item(IDC_LIST), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(u"C")),
              2);
    // Returns the number of items left. The deleted item was the selected one, and the selection
    // goes with it instead of moving to a neighbour.
    EXPECT_EQ(SendMessageW(item(IDC_LIST), LB_DELETESTRING, 1, 0), 2);
    EXPECT_EQ(SendMessageW(item(IDC_LIST), LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(CommonControlsTest, ComboBoxSelectionByKeysIsToldToTheParent) {
    SendMessageW(item(IDC_COMBO), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"One"));
    SendMessageW(item(IDC_COMBO), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Two"));
    SendMessageW(item(IDC_COMBO), CB_SETCURSEL, 0, 0);
    EXPECT_EQ(text(IDC_COMBO), u"One");
    EXPECT_TRUE(g_seen.empty()); // selecting by message tells nobody
    // This click hits the box's own line and selects nothing. The first VK_DOWN then goes from
    // item 0 to 1 and sends CBN_SELCHANGE (1); the second can't move and sends nothing, which
    // leaves one entry.
    SendMessageW(item(IDC_COMBO), WM_LBUTTONDOWN, 0, 0);
    SendMessageW(item(IDC_COMBO), WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(item(IDC_COMBO), WM_KEYDOWN, VK_DOWN, 0); // already at the last item
    EXPECT_EQ(text(IDC_COMBO), u"Two");
    EXPECT_EQ(SendMessageW(item(IDC_COMBO), CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"command 3002 1"}));
}

TEST_F(CommonControlsTest, ComboBoxMousePickTellsAChangeOnce) {
    for (const char16_t* t : {u"0", u"90", u"180", u"270"}) {
        SendMessageW(item(IDC_COMBO), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    }
    SendMessageW(item(IDC_COMBO), CB_SETCURSEL, 0, 0);
    // The rows are hit below the box's line without opening the list first. The extra 2 puts the
    // click inside the row instead of on its upper edge.
    const auto pickAt = [&](int row) {
        SendMessageW(item(IDC_COMBO), WM_LBUTTONDOWN, 0,
                     MAKELPARAM(5, kComboBoxLineHeight + row * kListItemHeight + 2));
    };
    pickAt(3);
    EXPECT_EQ(text(IDC_COMBO), u"270");
    EXPECT_EQ(GetFocus(), item(IDC_COMBO));
    pickAt(3);                                                          // the same item: no change, no notice
    pickAt(7);                                                          // below the last item: nothing
    SendMessageW(item(IDC_COMBO), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 2)); // on the box's line: focus only
    EXPECT_EQ(SendMessageW(item(IDC_COMBO), CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"command 3002 1"}));
}

TEST_F(CommonControlsTest, UpDownAsksTheParentAndUpdatesItsBuddy) {
    // The 32-bit form takes the lower limit in wParam and the upper one in lParam.
    SendMessageW(item(IDC_SPIN), UDM_SETRANGE32, 0, 10);
    SendMessageW(item(IDC_SPIN), UDM_SETPOS32, 0, 5);
    EXPECT_EQ(text(IDC_BUDDY), u"5");
    g_seen.clear();                                                    // the buddy's text change
    SendMessageW(item(IDC_SPIN), WM_LBUTTONDOWN, 0, MAKELPARAM(2, 1)); // upper half: one up
    EXPECT_EQ(SendMessageW(item(IDC_SPIN), UDM_GETPOS32, 0, 0), 6);
    EXPECT_EQ(text(IDC_BUDDY), u"6");
    // The buddy's EN_UPDATE (1024), then its EN_CHANGE (768).
    const std::vector<std::string> expected{"notify 3004 -722", "command 3003 1024", "command 3003 768",
                                            "vscroll 4 6", "vscroll 8 6"};
    // The parent is asked before anything changes, then the buddy gets its new text, and only then
    // do the scroll messages report position 6, first as SB_THUMBPOSITION (4), then as
    // SB_ENDSCROLL (8).
    EXPECT_EQ(g_seen, expected);
    g_refuseSteps = true;
    SendMessageW(item(IDC_SPIN), WM_LBUTTONDOWN, 0, MAKELPARAM(2, 18)); // lower half, refused
    EXPECT_EQ(SendMessageW(item(IDC_SPIN), UDM_GETPOS32, 0, 0), 6);
    // The packed form has the upper limit in the low word and the lower one in the high word, so
    // this means 10 to 20, and the position 6 becomes 10.
    EXPECT_EQ(SendMessageW(item(IDC_SPIN), UDM_SETRANGE, 0, MAKELPARAM(20, 10)), 0);
    EXPECT_EQ(SendMessageW(item(IDC_SPIN), UDM_GETPOS32, 0, 0), 10); // clamped into the new range
}

TEST_F(CommonControlsTest, IpAddressFieldsFromTheAddressAndFromTyping) {
    const HWND address = item(IDC_IPADDRESS);
    EXPECT_TRUE(SendMessageW(address, IPM_ISBLANK, 0, 0));
    SendMessageW(address, IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 0, 100));
    EXPECT_EQ(text(IDC_IPADDRESS), u"192.168.0.100");
    // Unlike a combo box selection set by message, a new address set by message is told to the
    // parent, as EN_CHANGE (768).
    EXPECT_EQ(g_seen, (std::vector<std::string>{"command 3007 768"}));
    SendMessageW(address, IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 0, 100)); // no change, no notice
    EXPECT_EQ(g_seen.size(), 1u);

    SendMessageW(address, IPM_CLEARADDRESS, 0, 0);
    EXPECT_EQ(text(IDC_IPADDRESS), u"");
    g_seen.clear();
    // The first dot moves to the second field. The 'x' is ignored, and so is the dot after it,
    // because that field is still empty. Three nines make 999, which becomes 255, and the fourth
    // starts the third field. The loop also sends the literal's terminating zero, which changes
    // nothing.
    for (const char16_t c : u"10.x.9999") { // a fourth digit moves on; values stop at 255
        SendMessageW(address, WM_CHAR, c, 0);
    }
    EXPECT_EQ(text(IDC_IPADDRESS), u"10.255.9.");
    // The digits 1 and 0 and the four nines each change the text; the dots and the 'x' don't.
    EXPECT_EQ(g_seen.size(), 6u); // one notice per change of the text
    DWORD value = 0;
    // Returns the number of filled fields. The empty fourth one counts as 0 in the value: 10, 255,
    // 9, 0 is 0x0A, 0xFF, 0x09, 0x00.
    EXPECT_EQ(SendMessageW(address, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&value)), 3);
    EXPECT_EQ(value, 0x0AFF0900u);
    EXPECT_FALSE(SendMessageW(address, IPM_ISBLANK, 0, 0));
}

TEST_F(CommonControlsTest, TrackbarMovesByLinesOnArrowKeys) {
    SendMessageW(item(IDC_SLIDER), TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    // One below the maximum, so the first key moves to 10 and the second finds the thumb at the
    // end.
    SendMessageW(item(IDC_SLIDER), TBM_SETPOS, TRUE, 9);
    SendMessageW(item(IDC_SLIDER), WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageW(item(IDC_SLIDER), WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageW(item(IDC_SLIDER), TBM_GETPOS, 0, 0), 10);
    // Each key sends TB_LINEDOWN (1) and TB_ENDTRACK (8), even the one that couldn't move the
    // thumb. Setting the range and position by message logs nothing.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"hscroll 1 0", "hscroll 8 0", "hscroll 1 0", "hscroll 8 0"}));
}

TEST_F(CommonControlsTest, TrackbarThumbDragTellsTrackPositionAndEnd) {
    // The limits travel as 16-bit words and are read back as signed: -50 is sent as 65486.
    SendMessageW(item(IDC_SLIDER), TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(-50), 40));
    struct Case {
        int x;
        int position;
    };
    // The x of the release serves as the position, limited to the range: -20 stays, 300 becomes 40
    // and -90 becomes -50.
    for (const Case c : {Case{-20, -20}, Case{300, 40}, Case{-90, -50}}) {
        g_seen.clear();
        SendMessageW(item(IDC_SLIDER), WM_LBUTTONDOWN, 0, 0);
        SendMessageW(item(IDC_SLIDER), WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(c.x), 3));
        EXPECT_EQ(SendMessageW(item(IDC_SLIDER), TBM_GETPOS, 0, 0), c.position);
        // The high word of a scroll message is logged unsigned, so position -20 appears as 65516.
        const std::string word = std::to_string(static_cast<WORD>(c.position));
        EXPECT_EQ(g_seen,
                  (std::vector<std::string>{"hscroll 5 " + word, "hscroll 4 " + word, "hscroll 8 0"}));
    }
    g_seen.clear();
    SendMessageW(item(IDC_SLIDER), WM_LBUTTONUP, 0, MAKELPARAM(10, 3)); // no drag without a grab
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(GetFocus(), item(IDC_SLIDER));
}

TEST_F(CommonControlsTest, ListViewKeysScrollingAndTopRow) {
    const HWND list = item(IDC_LISTVIEW);
    LVCOLUMNW column;
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.fmt = LVCFMT_RIGHT;
    std::u16string title = u"Name";
    column.pszText = title.data();
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    for (int r = 0; r < 12; ++r) {
        // Names the rows "ra" to "rl". The string must outlive the send below, since the item only
        // points to its text.
        std::u16string name = u"r" + std::u16string(1, static_cast<char16_t>(u'a' + r));
        LVITEMW row;
        row.mask = LVIF_TEXT;
        row.iItem = r;
        row.pszText = name.data();
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
    }
    RECT client{};
    GetClientRect(list, &client);
    // Only whole rows below the header count. The two asserts make sure that there is a page at
    // all and that the 12 rows don't fit on it, or there would be nothing to scroll.
    const int page = (client.bottom - kListViewHeaderHeight) / kListViewRowHeight;
    ASSERT_GE(page, 1);
    ASSERT_LT(page, 12);
    EXPECT_EQ(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0), page);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);

    // LVM_SCROLL takes pixels, hence the multiples of the row height.
    SendMessageW(list, LVM_SCROLL, 0, 3 * kListViewRowHeight);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 3);
    SendMessageW(list, LVM_SCROLL, 0, 100 * kListViewRowHeight); // a full last page stays
    // The top row stops where the last page is still full: with a page of 5 rows it would be 12 -
    // 5 = 7.
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 12 - page);
    SendMessageW(list, LVM_SCROLL, 0, -100 * kListViewRowHeight);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
    // Scrolls no further than needed: a row below the view becomes the last one shown, and a row
    // above it, as in the next call, becomes the top row. Index 12 is past the end and fails.
    EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 11, FALSE));
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 12 - page);
    EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 1, FALSE));
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 1);
    EXPECT_FALSE(SendMessageW(list, LVM_ENSUREVISIBLE, 12, FALSE));

    // A click counts from the top row; the keys follow, each told to the parent first.
    SendMessageW(list, WM_LBUTTONDOWN, 0, MAKELPARAM(10, kListViewHeaderHeight + 5));
    // Row 1 is on top at this point, so a click just below the header selects it and not row 0.
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    // Selects row 0 and scrolls it back into view; the log is cleared afterwards, so the checks
    // below start from there.
    SendMessageW(list, WM_KEYDOWN, VK_UP, 0);
    SendMessageW(list, WM_KEYDOWN, VK_UP, 0); // at the first row already
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
    g_seen.clear();
    SendMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
    // Starting at row 0, this many steps end on row number page, one past the last visible row, so
    // the list scrolls by one.
    for (int i = 0; i < page; ++i) {
        SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
    }
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), page);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 1);
    // Only the first four entries are compared, as the rest depends on the page size. Stopping
    // here on a shorter log keeps the indexes below in range.
    ASSERT_GE(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[0], "notify 3006 -155 key 46");
    EXPECT_EQ(g_seen[1], "notify 3006 -155 key 40");
    // After the key itself (LVN_KEYDOWN, -155) the old row loses focus and selection, and then the
    // new one gains them (LVN_ITEMCHANGED, -101).
    EXPECT_EQ(g_seen[2], "notify 3006 -101 row 0 3->0");
    EXPECT_EQ(g_seen[3], "notify 3006 -101 row 1 0->3");
    LVCOLUMNW shown;
    shown.mask = LVCF_FMT;
    ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&shown)));
    EXPECT_EQ(shown.fmt, LVCFMT_RIGHT);
    // wParam is the mask of style bits to change and lParam holds their new values.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    EXPECT_EQ(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0),
              static_cast<LRESULT>(LVS_EX_FULLROWSELECT));
}

TEST_F(CommonControlsTest, ListViewColumnsItemsAndSelectionNotifications) {
    const HWND list = item(IDC_LISTVIEW);
    for (int c = 0; c < 2; ++c) {
        LVCOLUMNW column;
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        std::u16string title = c == 0 ? u"Name" : u"Value";
        column.pszText = title.data();
        column.cx = 80;
        EXPECT_EQ(
            SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column)),
            c);
    }
    for (int r = 0; r < 3; ++r) {
        std::u16string name = u"row" + std::u16string(1, static_cast<char16_t>(u'0' + r));
        LVITEMW row;
        row.mask = LVIF_TEXT | LVIF_PARAM;
        row.iItem = r;
        row.pszText = name.data();
        // A different value for each row, so that the query at the end can tell row 2 by its 102.
        row.lParam = 100 + r;
        EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)), r);
        std::u16string value = u"v" + std::u16string(1, static_cast<char16_t>(u'0' + r));
        // The same structure is used again for the second column. For this message the row comes
        // from wParam, and the structure gives the column and text.
        row.iSubItem = 1;
        row.pszText = value.data();
        EXPECT_TRUE(
            SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&row)));
    }
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);

    // One row height and 5 pixels below the header is inside row 1.
    SendMessageW(list, WM_LBUTTONDOWN, 0, MAKELPARAM(10, kListViewHeaderHeight + kListViewRowHeight + 5));
    EXPECT_EQ(GetFocus(), list);
    LVITEMW selected;
    selected.state = LVIS_SELECTED;
    // Only the bits in the mask change, so row 2 is selected without taking the focus from row 1.
    selected.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&selected));
    const std::vector<std::string> expected{
        "notify 3006 -101 row 1 0->3", "notify 3006 -2 row 1",        // the click: selected and focused
        "notify 3006 -101 row 1 3->1", "notify 3006 -101 row 2 0->2", // one selection only
    };
    // The click gives row 1 both bits (0->3) before NM_CLICK (-2) is sent. Selecting row 2 first
    // takes the selection from row 1, which keeps its focus bit (3->1), and then sets the bit on
    // row 2 (0->2).
    EXPECT_EQ(g_seen, expected);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
    WCHAR buffer[128];
    LVITEMW query;
    query.mask = LVIF_TEXT | LVIF_PARAM;
    query.iItem = 2;
    // Asks for the second column's text together with lParam, which belongs to the whole row and
    // is returned for any of its columns.
    query.iSubItem = 1;
    query.pszText = buffer;
    query.cchTextMax = 128;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query)));
    EXPECT_EQ(std::u16string(buffer), u"v2");
    EXPECT_EQ(query.lParam, 102);
}

} // namespace
