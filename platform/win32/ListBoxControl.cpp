// The "ListBox" class: items with one selection; a click picks the item under it after taking the
// focus, and with LBS_NOTIFY tells the parent LBN_SELCHANGE.
#include "platform/win32/CommCtrl.h"
#include "platform/win32/detail/ControlState.h"
#include "platform/win32/detail/ItemList.h"
#include "platform/win32/detail/WindowClass.h"

namespace tvx::detail {
namespace {

struct ListBoxState : ControlState {
    ItemList items;
};

// The ids are matched by position, so their order must be that of the members of ItemMessages; the
// error value comes last.
constexpr ItemMessages kListBoxMessages{LB_ADDSTRING,       LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT,
                                        LB_GETCOUNT,        LB_GETTEXT,      LB_GETTEXTLEN,   LB_FINDSTRING,
                                        LB_FINDSTRINGEXACT, LB_GETITEMDATA,  LB_SETITEMDATA,  LB_ERR};

} // namespace

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ListBoxState* state = ControlStateOf<ListBoxState>(hwnd);
    if (state == nullptr) {
        return 0;
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    LRESULT result = 0;
    // Item messages are answered first, with the sort style read afresh for each message. What
    // remains is selection, mouse and default handling.
    if (HandleItemMessage(state->items, kListBoxMessages, (style & LBS_SORT) != 0, message, wParam, lParam,
                          result)) {
        return result;
    }
    switch (message) {
    case LB_SETCURSEL: {
        const int index = static_cast<int>(wParam);
        // An index outside the list, such as -1, clears the selection and returns LB_ERR. The
        // parent is not notified of a selection set by message.
        state->items.selection = state->items.Valid(index) ? index : -1;
        return state->items.Valid(index) ? index : LB_ERR;
    }
    case LB_GETCURSEL:
        return state->items.selection >= 0 ? state->items.selection : LB_ERR;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        // Items are stacked from the top edge without scrolling, so the height alone gives the
        // index.
        const int index = HIWORD(lParam) / kListItemHeight;
        // A click on the selected item or below the last one changes nothing and sends no
        // notification.
        if (state->items.Valid(index) && index != state->items.selection) {
            state->items.selection = index;
            if ((style & LBS_NOTIFY) != 0) {
                NotifyParent(hwnd, LBN_SELCHANGE);
            }
        }
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace tvx::detail
