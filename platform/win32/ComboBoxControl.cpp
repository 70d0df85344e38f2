// The "ComboBox" class: items with one selection whose text is the window text. A person changes the
// selection with the arrow keys (after a click has given the box the focus) or picks an item from the
// dropped list with the mouse, which tells the parent CBN_SELCHANGE; selecting by message does not.
#include "platform/win32/CommCtrl.h"
#include "platform/win32/detail/ControlState.h"
#include "platform/win32/detail/ItemList.h"
#include "platform/win32/detail/WindowClass.h"

namespace tvx::detail {
namespace {

struct ComboBoxState : ControlState {
    ItemList items;
};

constexpr ItemMessages kComboBoxMessages{
    CB_ADDSTRING,    CB_INSERTSTRING, CB_DELETESTRING,    CB_RESETCONTENT, CB_GETCOUNT,    CB_GETLBTEXT,
    CB_GETLBTEXTLEN, CB_FINDSTRING,   CB_FINDSTRINGEXACT, CB_GETITEMDATA,  CB_SETITEMDATA, CB_ERR};

void select(HWND hwnd, ComboBoxState& state, int index) {
    state.items.selection = state.items.Valid(index) ? index : -1;
    const std::u16string text = state.items.Valid(index) ? state.items.Text(index) : std::u16string();
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// A person's choice of an item: selected and told to the parent when it changes the selection.
void pick(HWND hwnd, ComboBoxState& state, int index) {
    if (state.items.Valid(index) && index != state.items.selection) {
        select(hwnd, state, index);
        NotifyParent(hwnd, CBN_SELCHANGE);
    }
}

} // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboBoxState* state = ControlStateOf<ComboBoxState>(hwnd);
    if (state == nullptr) {
        return 0;
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    LRESULT result = 0;
    if (HandleItemMessage(state->items, kComboBoxMessages, (style & CBS_SORT) != 0, message, wParam, lParam,
                          result)) {
        if (message == CB_RESETCONTENT || (message == CB_DELETESTRING && state->items.selection < 0)) {
            select(hwnd, *state, -1);
        }
        return result;
    }
    switch (message) {
    case CB_SETCURSEL:
        select(hwnd, *state, static_cast<int>(wParam));
        return state->items.selection >= 0 ? state->items.selection : CB_ERR;
    case CB_GETCURSEL:
        return state->items.selection >= 0 ? state->items.selection : CB_ERR;
    case CB_SELECTSTRING: {
        const int found = state->items.Find(static_cast<int>(wParam),
                                            lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : u"", false);
        if (found >= 0) {
            select(hwnd, *state, found);
        }
        return found >= 0 ? found : CB_ERR;
    }
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        const int y = static_cast<SHORT>(HIWORD(lParam));
        if (y >= kComboBoxLineHeight) {
            pick(hwnd, *state, (y - kComboBoxLineHeight) / kListItemHeight);
        }
        return 0;
    }
    case WM_KEYDOWN: {
        const int step = wParam == VK_DOWN ? 1 : wParam == VK_UP ? -1 : 0;
        if (step != 0) {
            pick(hwnd, *state, state->items.selection + step);
        }
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace tvx::detail
