// The up-down control: a position in a range (its default runs from 100 down to 0, as on the
// platform). A click in its upper half steps up, in its lower half down: the parent is asked first
// (UDN_DELTAPOS, a nonzero answer refuses the step), then told with WM_VSCROLL; with
// UDS_SETBUDDYINT the buddy window shows the new position.
#include "platform/win32/CommCtrl.h"
#include "platform/win32/detail/ControlState.h"
#include "platform/win32/detail/WindowClass.h"

#include <algorithm>
#include <string>

namespace tvx::detail {
namespace {

struct UpDownState : ControlState {
    int lower = 100; // the position shown at the bottom
    int upper = 0;
    int position = 0;
    HWND buddy = nullptr;

    int clamp(int value) const { return std::clamp(value, std::min(lower, upper), std::max(lower, upper)); }
};

void showInBuddy(HWND hwnd, const UpDownState& state) {
    if (state.buddy != nullptr && (GetWindowLongW(hwnd, GWL_STYLE) & UDS_SETBUDDYINT) != 0) {
        const std::string text = std::to_string(state.position);
        SetWindowTextW(state.buddy, std::u16string(text.begin(), text.end()).c_str());
    }
}

void step(HWND hwnd, UpDownState& state, int delta) {
    // "Up" goes towards the upper end of the range, whichever way the range runs.
    const int signedDelta = state.upper >= state.lower ? delta : -delta;
    NMUPDOWN change;
    change.hdr = NMHDR{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), UDN_DELTAPOS};
    change.iPos = state.position;
    change.iDelta = signedDelta;
    const HWND parent = GetParent(hwnd);
    if (SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                     reinterpret_cast<LPARAM>(&change)) != 0) {
        return;
    }
    state.position = state.clamp(state.position + change.iDelta);
    showInBuddy(hwnd, state);
    SendMessageW(parent, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, state.position),
                 reinterpret_cast<LPARAM>(hwnd));
    SendMessageW(parent, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, state.position),
                 reinterpret_cast<LPARAM>(hwnd));
}

} // namespace

LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    UpDownState* state = ControlStateOf<UpDownState>(hwnd);
    if (state == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_CREATE:
        if ((GetWindowLongW(hwnd, GWL_STYLE) & UDS_AUTOBUDDY) != 0) {
            state->buddy = GetWindow(hwnd, GW_HWNDPREV);
        }
        return 0;
    case UDM_SETRANGE:
        state->upper = static_cast<SHORT>(LOWORD(lParam));
        state->lower = static_cast<SHORT>(HIWORD(lParam));
        state->position = state->clamp(state->position);
        return 0;
    case UDM_SETRANGE32:
        state->lower = static_cast<int>(wParam);
        state->upper = static_cast<int>(lParam);
        state->position = state->clamp(state->position);
        return 0;
    case UDM_GETRANGE:
        return MAKELRESULT(state->upper, state->lower);
    case UDM_GETRANGE32:
        if (wParam != 0) {
            *reinterpret_cast<int*>(wParam) = state->lower;
        }
        if (lParam != 0) {
            *reinterpret_cast<int*>(lParam) = state->upper;
        }
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int previous = state->position;
        state->position = state->clamp(message == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lParam))
                                                             : static_cast<int>(lParam));
        showInBuddy(hwnd, *state);
        return previous;
    }
    case UDM_GETPOS:
        return MAKELRESULT(state->position, 0);
    case UDM_GETPOS32:
        return state->position;
    case UDM_SETBUDDY: {
        const HWND previous = state->buddy;
        state->buddy = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(state->buddy);
    case WM_LBUTTONDOWN: {
        RECT client;
        GetClientRect(hwnd, &client);
        step(hwnd, *state, HIWORD(lParam) < client.bottom / 2 ? 1 : -1);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace tvx::detail
