/*
 * Creates a list-view control and works on its rows by sending messages to the handle kept in the
 * base class. That handle comes from Create or from the window given at construction, and the row
 * methods need one of the two first.
 */
#include "geometry/system/user/CWindowListView.h"

#include "platform/win32/CommCtrl.h"

namespace System::User {

BOOL CWindowListView::Create(DWORD style, HWND parent, int id) {
    if (IsValid()) {
        return FALSE;
    }
    // For a child window the menu argument carries the control id, so id is widened to pointer
    // size before the cast.
    m_handle = CreateWindowExW(0, WC_LISTVIEWW, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               nullptr, nullptr);
    return IsValid() ? TRUE : FALSE;
}

BOOL CWindowListView::GetItemText(int row, int column, LPWSTR buffer) {
    LVITEMW item;
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = column;
    item.pszText = buffer;
    // The control trusts this number when it writes the text, so a shorter buffer would be
    // overrun.
    item.cchTextMax = kTextCapacity;
    return SendMessageW(GetHwnd(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) != 0 ? TRUE : FALSE;
}

BOOL CWindowListView::SelectItem(int row) {
    LVITEMW item;
    item.state = LVIS_SELECTED;
    // The mask names the bits that may change; LVIS_FOCUSED is not among them, so the focus stays.
    item.stateMask = LVIS_SELECTED;
    const LRESULT changed =
        SendMessageW(GetHwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return changed != 0 ? TRUE : FALSE;
}

} // namespace System::User
