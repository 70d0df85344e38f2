/*
 * Wraps the dialog-item calls and list-view messages so that the dialogs deal in strings and row
 * numbers. Each text is copied into a local, terminated buffer that lives until the synchronous
 * message returns. Column 0 holds the name that ties a row to its calibration point, so rows are
 * looked up by reading that cell back.
 */
#include "projector/dialogs/calibration/DialogItems.h"

#include "platform/win32/CommCtrl.h"

#include <vector>

namespace Quorix::Device::Projector::Calibration {

std::u16string ItemText(System::User::CDialogBase& dialog, int id, int capacity) {
    // One element more than the capacity passed on, so a terminator always follows the text.
    std::vector<WCHAR> buffer(static_cast<std::size_t>(capacity) + 1, u'\0');
    const UINT n = dialog.GetDlgItemText(id, buffer.data(), capacity);
    return std::u16string(buffer.data(), n);
}

void SetItemText(System::User::CDialogBase& dialog, int id, std::u16string_view text) {
    // A view need not end in a null character, which the Win32 call relies on; the copy adds it.
    const std::u16string terminated(text);
    dialog.SetDlgItemText(id, terminated.c_str());
}

void EnableItem(System::User::CDialogBase& dialog, int id, bool enable) {
    EnableWindow(dialog.GetDlgItem(id).GetHwnd(), enable ? TRUE : FALSE);
}

void TargetList::Prepare(std::initializer_list<ListColumn> columns) {
    SendMessageW(GetHwnd(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    int index = 0;
    for (const ListColumn& c : columns) {
        std::u16string header(c.header);
        LVCOLUMNW column;
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_RIGHT;
        column.cx = c.width;
        column.pszText = header.data();
        column.iSubItem = index;
        SendMessageW(GetHwnd(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(index++),
                     reinterpret_cast<LPARAM>(&column));
    }
}

int TargetList::Count() const {
    return static_cast<int>(SendMessageW(GetHwnd(), LVM_GETITEMCOUNT, 0, 0));
}

int TargetList::Append(std::u16string_view name) {
    std::u16string text(name);
    LVITEMW item;
    item.mask = LVIF_TEXT;
    // Inserting at the current count puts the row last; the message returns the new index, or -1
    // on failure.
    item.iItem = Count();
    item.pszText = text.data();
    return static_cast<int>(SendMessageW(GetHwnd(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void TargetList::SetCell(int row, int column, std::u16string_view text) {
    std::u16string copy(text);
    LVITEMW item;
    item.iSubItem = column;
    item.pszText = copy.data();
    SendMessageW(GetHwnd(), LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

std::u16string TargetList::Cell(int row, int column) {
    // Whole target names (up to 255 characters), so that every row finds its point by name.
    WCHAR buffer[kCellCapacity] = {};
    LVITEMW item;
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = kCellCapacity;
    // The message returns the number of characters copied without the terminator, so an empty cell
    // gives an empty string.
    const LRESULT n =
        SendMessageW(GetHwnd(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return std::u16string(buffer, static_cast<std::size_t>(n));
}

int TargetList::Selected() const {
    // Starting from -1 makes the search include row 0; the message itself answers -1 when nothing
    // is selected.
    return static_cast<int>(SendMessageW(GetHwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void TargetList::Select(int row) {
    LVITEMW item;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(GetHwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void TargetList::Delete(int row) {
    SendMessageW(GetHwnd(), LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
}

void TargetList::EnsureVisible(int row) {
    SendMessageW(GetHwnd(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void TargetList::ScrollRows(int rows) {
    // In report view LVM_SCROLL counts vertical distance in pixels, hence the row height: -1
    // scrolls up by one row.
    SendMessageW(GetHwnd(), LVM_SCROLL, 0, static_cast<LPARAM>(rows) * kListViewRowHeight);
}

// Compares exactly, case included, and returns the first match, so of two rows with the same name
// the second is never found.
int TargetList::Find(std::u16string_view name) {
    for (int row = 0; row < Count(); ++row) {
        if (Cell(row, 0) == name) {
            return row;
        }
    }
    return -1;
}

} // namespace Quorix::Device::Projector::Calibration
