// A list-view control, normally one taken from a dialog with GetDlgItem.
#pragma once

#include "geometry/system/user/CWindow.h"

namespace System::User {

class CWindowListView : public CWindow {
public:
    // Texts of the list are at most this long, terminator included.
    static constexpr int kTextCapacity = 128;

    explicit CWindowListView(const CWindow& window = CWindow()) : CWindow(window) {}

    // Makes a new list view (class "SysListView32", default position and size) as child id of the
    // parent; FALSE when this object holds a valid window already or the control cannot be made.
    virtual BOOL Create(DWORD style, HWND parent, int id);

    // The text of a cell into a buffer of kTextCapacity characters; FALSE for a row that is not there.
    BOOL GetItemText(int row, int column, LPWSTR buffer);
    // Selects the row; its focus state stays as it was.
    BOOL SelectItem(int row);
};

} // namespace System::User
