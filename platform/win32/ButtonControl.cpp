// The "Button" class: push buttons, check boxes, radio buttons and group boxes. A click is a
// button-down (which moves the focus to the button first) followed by a button-up, which changes an
// automatic button's check state and tells the parent BN_CLICKED.
#include "platform/win32/CommCtrl.h"
#include "platform/win32/detail/ControlState.h"
#include "platform/win32/detail/WindowClass.h"

namespace tvx::detail {
namespace {

struct ButtonState : ControlState {
    WPARAM check = BST_UNCHECKED;
    // True between button-down and button-up, or as BM_SETSTATE left it.
    bool pushed = false;
};

DWORD buttonType(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}

// Unchecks the other automatic radio buttons of the button's group (siblings between WS_GROUP marks).
void uncheckGroup(HWND button) {
    const HWND parent = GetParent(button);
    if (parent == nullptr) {
        return;
    }
    // Walks back to the sibling that starts the group: the nearest one with WS_GROUP, the button
    // itself included, or the very first sibling when none has it.
    HWND first = button;
    while ((GetWindowLongW(first, GWL_STYLE) & WS_GROUP) == 0) {
        const HWND previous = GetWindow(first, GW_HWNDPREV);
        if (previous == nullptr) {
            break;
        }
        first = previous;
    }
    for (HWND sibling = first; sibling != nullptr; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        // The start may carry WS_GROUP itself, so only a later mark ends the group. With A
        // (marked), B, C and D (marked), checking C unchecks A and B and stops at D.
        if (sibling != first && (GetWindowLongW(sibling, GWL_STYLE) & WS_GROUP) != 0) {
            break;
        }
        if (sibling != button && buttonType(sibling) == BS_AUTORADIOBUTTON) {
            SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

// Completes a click. The check state changes before the parent is told, so a handler that sends
// BM_GETCHECK sees the new value; state is not touched after the notification.
void released(HWND hwnd, ButtonState& state) {
    state.pushed = false;
    switch (buttonType(hwnd)) {
    case BS_AUTOCHECKBOX:
        state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        break;
    case BS_AUTO3STATE:
        // Cycles unchecked, checked, indeterminate: 0, 1, 2, then 0 again.
        state.check = (state.check + 1) % 3;
        break;
    case BS_AUTORADIOBUTTON:
        state.check = BST_CHECKED;
        uncheckGroup(hwnd);
        break;
    // Other types, such as BS_CHECKBOX, keep their check state; it changes only through
    // BM_SETCHECK.
    default:
        break;
    }
    NotifyParent(hwnd, BN_CLICKED);
}

} // namespace

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonState* state = ControlStateOf<ButtonState>(hwnd);
    if (state == nullptr) {
        return 0;
    }
    switch (message) {
    case BM_GETCHECK:
        return static_cast<LRESULT>(state->check);
    case BM_SETCHECK: {
        const DWORD type = buttonType(hwnd);
        if (type == BS_3STATE || type == BS_AUTO3STATE) {
            // Values above 2 count as indeterminate.
            state->check = wParam <= BST_INDETERMINATE ? wParam : BST_INDETERMINATE;
        } else if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_GROUPBOX) {
            state->check =
                wParam != BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED; // a two-state box shows checked
        }
        return 0;
    }
    case BM_GETSTATE:
        // The check state takes the values 0 to 2, so 0x4 is free for the pushed flag: checked and
        // pushed gives 5.
        return static_cast<LRESULT>(state->check | (state->pushed ? 0x4 : 0));
    case BM_SETSTATE:
        state->pushed = wParam != 0;
        return 0;
    case BM_CLICK:
        if (IsWindowEnabled(hwnd) && buttonType(hwnd) != BS_GROUPBOX) {
            // Goes through the mouse messages so that a click by message also moves the focus and
            // notifies the parent.
            SendMessageW(hwnd, WM_LBUTTONDOWN, 0, 0);
            SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
        }
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        state->pushed = true;
        return 0;
    case WM_LBUTTONUP:
        // A button-up without a button-down before it is not a click. The space key has no such
        // condition: its release alone clicks.
        if (state->pushed) {
            released(hwnd, *state);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE) {
            released(hwnd, *state);
        }
        return 0;
    case WM_GETDLGCODE: {
        const DWORD type = buttonType(hwnd);
        if (type == BS_DEFPUSHBUTTON) {
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        }
        return type == BS_PUSHBUTTON ? DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON : DLGC_BUTTON;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace tvx::detail
