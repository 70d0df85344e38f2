// The list view in report view: columns, rows of texts (one per column) with a pointer-sized value
// and a state (selected, focused), shown from a top row on. See CommCtrl.h for clicks, keys and
// notifications.
#include "platform/win32/CommCtrl.h"
#include "platform/win32/detail/ControlState.h"
#include "platform/win32/detail/WindowClass.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tvx::detail {
namespace {

// Width and format are kept for LVM_GETCOLUMNW to return; no code here lays out or draws by them.
struct Column {
    std::u16string text;
    int width = 0;
    int format = 0;
};

// The texts may be fewer than the columns, as when a column is added behind them. Readers treat a
// lacking text as empty and setItemText grows the list when needed.
struct Row {
    std::vector<std::u16string> texts; // by column (sub-item)
    LPARAM data = 0;
    UINT state = 0;
};

struct ListViewState : ControlState {
    std::vector<Column> columns;
    std::vector<Row> rows;
    DWORD extendedStyle = 0;
    // Index of the first row shown. It goes through setTop after scrolling or deleting, which
    // keeps it within the rows.
    int top = 0;

    bool valid(int row) const { return row >= 0 && row < static_cast<int>(rows.size()); }
    int count() const { return static_cast<int>(rows.size()); }
};

// The rows the height below the header holds, at least one.
int rowsPerPage(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // A row that fits partly is not counted. The minimum of 1 keeps paging sensible in a window
    // lower than its header.
    return std::max(1, (client.bottom - client.top - kListViewHeaderHeight) / kListViewRowHeight);
}

// Keeps a top row that shows a full page where the rows allow it.
void setTop(HWND hwnd, ListViewState& state, int top) {
    // With 20 rows and 8 to a page the highest top is 12, so 15 becomes 12. With 5 rows the inner
    // maximum gives 0; a negative upper bound would break the precondition of std::clamp.
    state.top = std::clamp(top, 0, std::max(0, state.count() - rowsPerPage(hwnd)));
}

// Scrolls as little as possible: a row above the page becomes the top, one below becomes the last
// full row. With 8 to a page and top 0, row 10 gives top 3, showing 3 to 10.
bool ensureVisible(HWND hwnd, ListViewState& state, int row) {
    if (!state.valid(row)) {
        return false;
    }
    const int page = rowsPerPage(hwnd);
    if (row < state.top) {
        setTop(hwnd, state, row);
    } else if (row >= state.top + page) {
        setTop(hwnd, state, row - page + 1);
    }
    return true;
}

int copyText(const std::u16string& text, LPWSTR buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) {
        return 0;
    }
    // The capacity includes the terminator: "Status" into 5 characters is cut to "Stat" and
    // returns 4.
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = u'\0';
    return static_cast<int>(n);
}

LRESULT notify(HWND hwnd, UINT code, int row, UINT newState, UINT oldState, LPARAM data) {
    NMLISTVIEW info;
    info.hdr = NMHDR{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), code};
    info.iItem = row;
    info.uNewState = newState;
    info.uOldState = oldState;
    info.uChanged = LVIF_STATE;
    info.lParam = data;
    // The call returns after the parent has handled the message, so the structure can live on the
    // stack. The parent's answer is passed back for changeState, which reads it as a refusal.
    return SendMessageW(GetParent(hwnd), WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                        reinterpret_cast<LPARAM>(&info));
}

// Changes the masked state bits of one row, asking and telling the parent; FALSE when refused.
bool changeState(HWND hwnd, ListViewState& state, int row, UINT value, UINT mask) {
    // The row is not checked here; callers pass a valid index.
    Row& r = state.rows[static_cast<std::size_t>(row)];
    // Bits outside the mask survive: state 0x2 with value 0x1 and mask 0x1 becomes 0x3.
    const UINT updated = (r.state & ~mask) | (value & mask);
    // Setting what is already set counts as success and sends nothing, so the parent hears of real
    // changes alone.
    if (updated == r.state) {
        return true;
    }
    const UINT old = r.state;
    // Asked before the state is stored: a nonzero answer leaves the row as it was, and
    // LVN_ITEMCHANGED is not sent.
    if (notify(hwnd, LVN_ITEMCHANGING, row, updated, old, r.data) != 0) {
        return false;
    }
    r.state = updated;
    notify(hwnd, LVN_ITEMCHANGED, row, updated, old, r.data);
    return true;
}

// Sets the state of one row (or of every row for -1). Selecting or focusing a row takes that state
// from the others when the list allows one selection, and the focus is always on one row only.
bool setState(HWND hwnd, ListViewState& state, int row, UINT value, UINT mask) {
    if (row == -1) {
        bool all = true;
        for (int i = 0; i < static_cast<int>(state.rows.size()); ++i) {
            // The call stands before the && so that a refusal on one row does not keep the later
            // rows from being changed.
            all = changeState(hwnd, state, i, value, mask) && all;
        }
        return all;
    }
    if (!state.valid(row)) {
        return false;
    }
    const bool single = (GetWindowLongW(hwnd, GWL_STYLE) & LVS_SINGLESEL) != 0;
    // A bit counts here when it is both in the mask and being switched on, so clearing a state
    // leaves the other rows alone.
    UINT exclusive = value & mask & LVIS_FOCUSED;
    if (single) {
        exclusive |= value & mask & LVIS_SELECTED;
    }
    if (exclusive != 0) {
        // The other rows give up the state first, so the parent hears of the loss before the gain.
        for (int i = 0; i < static_cast<int>(state.rows.size()); ++i) {
            if (i != row) {
                changeState(hwnd, state, i, 0, exclusive);
            }
        }
    }
    return changeState(hwnd, state, row, value, mask);
}

// Searches behind start without wrapping; -1 begins at row 0. A row must have all the wanted bits,
// and with neither flag given the next row matches whatever its state. Other flags are ignored.
int nextItem(const ListViewState& state, int start, UINT flags) {
    const UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED);
    for (int i = start + 1; i < static_cast<int>(state.rows.size()); ++i) {
        if ((state.rows[static_cast<std::size_t>(i)].state & wanted) == wanted) {
            return i;
        }
    }
    return -1;
}

LRESULT insertItem(ListViewState& state, const LVITEMW& item) {
    // A position past the end appends, so callers can pass a large number to add at the end.
    const int index = std::clamp(item.iItem, 0, static_cast<int>(state.rows.size()));
    Row row;
    // At least one text exists even before any column does, which makes the access to texts[0]
    // below valid.
    row.texts.resize(std::max<std::size_t>(state.columns.size(), 1));
    if ((item.mask & LVIF_TEXT) != 0 && item.pszText != nullptr) {
        row.texts[0] = item.pszText;
    }
    if ((item.mask & LVIF_PARAM) != 0) {
        row.data = item.lParam;
    }
    if ((item.mask & LVIF_STATE) != 0) {
        // The starting state is stored directly, without the questions and notifications of
        // changeState.
        row.state = item.state & item.stateMask;
    }
    state.rows.insert(state.rows.begin() + index, std::move(row));
    return index;
}

bool setItemText(ListViewState& state, int rowIndex, int column, LPCWSTR text) {
    // Column 0 is accepted even without columns, to match the one text insertItem creates.
    if (!state.valid(rowIndex) || column < 0 ||
        column >= std::max<int>(static_cast<int>(state.columns.size()), 1)) {
        return false;
    }
    Row& row = state.rows[static_cast<std::size_t>(rowIndex)];
    if (row.texts.size() <= static_cast<std::size_t>(column)) {
        row.texts.resize(static_cast<std::size_t>(column) + 1);
    }
    // A null text clears the cell.
    row.texts[static_cast<std::size_t>(column)] = text != nullptr ? text : u"";
    return true;
}

// Gives an empty text for a bad row or column as well as for a blank cell, so callers need no
// check of their own.
std::u16string textOf(const ListViewState& state, int rowIndex, int column) {
    if (!state.valid(rowIndex) || column < 0) {
        return {};
    }
    const Row& row = state.rows[static_cast<std::size_t>(rowIndex)];
    return static_cast<std::size_t>(column) < row.texts.size() ? row.texts[static_cast<std::size_t>(column)]
                                                               : std::u16string();
}

void click(HWND hwnd, ListViewState& state, LPARAM position) {
    SetFocus(hwnd);
    // Read as signed, since a mouse position can lie above or left of the window.
    const int y = static_cast<SHORT>(HIWORD(position));
    // The header has to be excluded before dividing: division rounds toward zero, so a point just
    // above the first row would otherwise count as that row. With top 5, a point one and a half
    // row heights below the header is row 6.
    const int row =
        y >= kListViewHeaderHeight ? state.top + (y - kListViewHeaderHeight) / kListViewRowHeight : -1;
    if (state.valid(row)) {
        // A plain click leaves one row selected even in a list that allows several; setState
        // clears the others' selection just for single-selection lists.
        for (int i = 0; i < static_cast<int>(state.rows.size()); ++i) {
            if (i != row) {
                changeState(hwnd, state, i, 0, LVIS_SELECTED);
            }
        }
        setState(hwnd, state, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    NMITEMACTIVATE info;
    info.hdr = NMHDR{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), NM_CLICK};
    // NM_CLICK follows the state changes and is also sent for clicks on the header or below the
    // last row, with -1. The row is checked again because the parent may have deleted rows while
    // being notified.
    info.iItem = state.valid(row) ? row : -1;
    info.ptAction = POINT{static_cast<SHORT>(LOWORD(position)), y};
    SendMessageW(GetParent(hwnd), WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                 reinterpret_cast<LPARAM>(&info));
}

// A key pressed in the list: the parent hears of it first; up and down then move the selection.
void keyDown(HWND hwnd, ListViewState& state, WPARAM key) {
    NMLVKEYDOWN info;
    info.hdr = NMHDR{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), LVN_KEYDOWN};
    info.wVKey = static_cast<WORD>(key);
    SendMessageW(GetParent(hwnd), WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                 reinterpret_cast<LPARAM>(&info));
    const int step = key == VK_DOWN ? 1 : key == VK_UP ? -1 : 0;
    // Tested after the notification, which may have emptied the list; clamping to a last row of -1
    // would be invalid.
    if (step == 0 || state.rows.empty()) {
        return;
    }
    const int focused = nextItem(state, -1, LVNI_FOCUSED);
    // Without a focused row either key goes to row 0. At the ends the target stays put: in 10
    // rows, down from row 9 gives 9.
    const int target = focused < 0 ? 0 : std::clamp(focused + step, 0, state.count() - 1);
    setState(hwnd, state, target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ensureVisible(hwnd, state, target);
}

} // namespace

// For most messages wParam is the row or column; LVM_SETITEMW and LVM_GETITEMW take the row from
// the structure in lParam.
LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ListViewState* state = ControlStateOf<ListViewState>(hwnd);
    if (state == nullptr) {
        return 0;
    }
    const int index = static_cast<int>(wParam);
    switch (message) {
    case LVM_INSERTCOLUMNW: {
        const auto* column = reinterpret_cast<const LVCOLUMNW*>(lParam);
        if (column == nullptr) {
            return -1;
        }
        const int at = std::clamp(index, 0, static_cast<int>(state->columns.size()));
        Column c;
        c.text = (column->mask & LVCF_TEXT) != 0 && column->pszText != nullptr ? column->pszText : u"";
        c.width = (column->mask & LVCF_WIDTH) != 0 ? column->cx : 0;
        c.format = (column->mask & LVCF_FMT) != 0 ? column->fmt : 0;
        state->columns.insert(state->columns.begin() + at, std::move(c));
        // Cells at and behind the new column move along with their columns. Rows whose texts end
        // before it are left short.
        for (Row& row : state->rows) {
            if (row.texts.size() > static_cast<std::size_t>(at)) {
                row.texts.insert(row.texts.begin() + at, std::u16string());
            }
        }
        return at;
    }
    case LVM_GETCOLUMNW: {
        auto* column = reinterpret_cast<LVCOLUMNW*>(lParam);
        if (column == nullptr || index < 0 || index >= static_cast<int>(state->columns.size())) {
            return FALSE;
        }
        const Column& c = state->columns[static_cast<std::size_t>(index)];
        if ((column->mask & LVCF_TEXT) != 0) {
            copyText(c.text, column->pszText, column->cchTextMax);
        }
        // Width and format are returned whatever the mask asks for; the text needs LVCF_TEXT and a
        // buffer.
        column->cx = c.width;
        column->fmt = c.format;
        return TRUE;
    }
    case LVM_DELETECOLUMN:
        if (index < 0 || index >= static_cast<int>(state->columns.size())) {
            return FALSE;
        }
        state->columns.erase(state->columns.begin() + index);
        // The column's cells go with it, or the later texts would show under the wrong headings.
        for (Row& row : state->rows) {
            if (row.texts.size() > static_cast<std::size_t>(index)) {
                row.texts.erase(row.texts.begin() + index);
            }
        }
        return TRUE;
    case LVM_INSERTITEMW:
        return lParam != 0 ? insertItem(*state, *reinterpret_cast<const LVITEMW*>(lParam)) : -1;
    // Setting and getting share the null and range checks, then part on the message.
    case LVM_SETITEMW:
    case LVM_GETITEMW: {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        if (item == nullptr || !state->valid(item->iItem)) {
            return FALSE;
        }
        Row& row = state->rows[static_cast<std::size_t>(item->iItem)];
        if (message == LVM_GETITEMW) {
            if ((item->mask & LVIF_TEXT) != 0) {
                copyText(textOf(*state, item->iItem, item->iSubItem), item->pszText, item->cchTextMax);
            }
            if ((item->mask & LVIF_PARAM) != 0) {
                item->lParam = row.data;
            }
            if ((item->mask & LVIF_STATE) != 0) {
                // Bits outside stateMask come back as 0.
                item->state = row.state & item->stateMask;
            }
            return TRUE;
        }
        // The text goes first because it can fail on a bad column; the value and state are then
        // untouched.
        if ((item->mask & LVIF_TEXT) != 0 &&
            !setItemText(*state, item->iItem, item->iSubItem, item->pszText)) {
            return FALSE;
        }
        if ((item->mask & LVIF_PARAM) != 0) {
            row.data = item->lParam;
        }
        // State comes last because it notifies the parent, whose handler may change the rows; the
        // row reference is not used after it.
        if ((item->mask & LVIF_STATE) != 0) {
            setState(hwnd, *state, item->iItem, item->state, item->stateMask);
        }
        return TRUE;
    }
    case LVM_SETITEMTEXTW: {
        const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        return item != nullptr && setItemText(*state, index, item->iSubItem, item->pszText) ? TRUE : FALSE;
    }
    case LVM_GETITEMTEXTW: {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        return item != nullptr
                   ? copyText(textOf(*state, index, item->iSubItem), item->pszText, item->cchTextMax)
                   : 0;
    }
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        // An index of -1 applies the state to every row.
        return item != nullptr && setState(hwnd, *state, index, item->state, item->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE:
        // Here lParam is the mask of bits wanted.
        return state->valid(index)
                   ? static_cast<LRESULT>(state->rows[static_cast<std::size_t>(index)].state & lParam)
                   : 0;
    case LVM_GETNEXTITEM:
        return nextItem(*state, index, static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(state->rows.begin(), state->rows.end(),
                             [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETITEMCOUNT:
        return static_cast<LRESULT>(state->rows.size());
    case LVM_DELETEITEM:
        if (!state->valid(index)) {
            return FALSE;
        }
        state->rows.erase(state->rows.begin() + index);
        // Fewer rows can leave the page partly empty, so the top is limited again: 20 rows, 8 to a
        // page and top 12 give top 11 after one deletion.
        setTop(hwnd, *state, state->top);
        return TRUE;
    case LVM_DELETEALLITEMS:
        state->rows.clear();
        state->top = 0;
        return TRUE;
    case LVM_ENSUREVISIBLE:
        return ensureVisible(hwnd, *state, index) ? TRUE : FALSE;
    case LVM_SCROLL:
        // The distance is in pixels and moves by whole rows; less than one row height does
        // nothing.
        setTop(hwnd, *state, state->top + static_cast<int>(lParam) / kListViewRowHeight);
        return TRUE;
    case LVM_GETTOPINDEX:
        return state->top;
    case LVM_GETCOUNTPERPAGE:
        return rowsPerPage(hwnd);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD previous = state->extendedStyle;
        // A mask of 0 means all bits. With 0x21 set, mask 0x20 and value 0 leave 0x01, and the old
        // 0x21 is returned.
        const DWORD mask = wParam != 0 ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
        state->extendedStyle = (previous & ~mask) | (static_cast<DWORD>(lParam) & mask);
        return static_cast<LRESULT>(previous);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return static_cast<LRESULT>(state->extendedStyle);
    case WM_LBUTTONDOWN:
        click(hwnd, *state, lParam);
        return 0;
    case WM_KEYDOWN:
        keyDown(hwnd, *state, wParam);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace tvx::detail
