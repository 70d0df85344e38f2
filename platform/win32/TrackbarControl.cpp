// The trackbar: a position in a range (0..100 at first). The arrow keys move it by the line size and
// tell the parent WM_HSCROLL (TB_LINEUP or TB_LINEDOWN, then TB_ENDTRACK); a thumb drag lets the thumb
// go at the button-up's x and tells TB_THUMBTRACK, TB_THUMBPOSITION, then TB_ENDTRACK.
#include "platform/win32/CommCtrl.h"
#include "platform/win32/detail/ControlState.h"
#include "platform/win32/detail/WindowClass.h"

#include <algorithm>

namespace tvx::detail {
namespace {

// The range, position and step sizes of one trackbar. Code that changes minimum or maximum calls
// setPosition again to bring the position back into the range.
struct TrackbarState : ControlState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    int lineSize = 1;
    int pageSize = 20;

    bool dragging = false;

    // std::clamp needs its low bound not to exceed its high one, hence the inner max. With minimum
    // 50 and maximum 10, any value ends as 50.
    void setPosition(int value) { position = std::clamp(value, minimum, std::max(minimum, maximum)); }
};

// The code goes in the low word and the position in the high word, cut to 16 bits. SendMessageW
// returns after the parent has handled the message.
void tellParent(HWND hwnd, WORD code, int position) {
    SendMessageW(GetParent(hwnd), WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)),
                 reinterpret_cast<LPARAM>(hwnd));
}

} // namespace

LRESULT TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TrackbarState* state = ControlStateOf<TrackbarState>(hwnd);
    if (state == nullptr) {
        return 0;
    }
    switch (message) {
    case TBM_GETPOS:
        return state->position;
    case TBM_GETRANGEMIN:
        return state->minimum;
    case TBM_GETRANGEMAX:
        return state->maximum;
    case TBM_SETPOS:
        state->setPosition(static_cast<int>(lParam));
        return 0;
    case TBM_SETRANGE:
        // The cast to SHORT keeps the sign: a word of 0xFFF6 is read as -10.
        state->minimum = static_cast<SHORT>(LOWORD(lParam));
        state->maximum = static_cast<SHORT>(HIWORD(lParam));
        state->setPosition(state->position);
        return 0;
    case TBM_SETRANGEMIN:
        // Setting the two ends separately can move the position for good. From 0..100 at 50, a
        // minimum of 200 puts it at 200, and a later maximum of 300 leaves it there.
        state->minimum = static_cast<int>(lParam);
        state->setPosition(state->position);
        return 0;
    case TBM_SETRANGEMAX:
        state->maximum = static_cast<int>(lParam);
        state->setPosition(state->position);
        return 0;
    case TBM_SETLINESIZE: {
        const int previous = state->lineSize;
        state->lineSize = static_cast<int>(lParam);
        return previous;
    }
    case TBM_SETPAGESIZE: {
        const int previous = state->pageSize;
        state->pageSize = static_cast<int>(lParam);
        return previous;
    }
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        state->dragging = true;
        return 0;
    case WM_LBUTTONUP:
        // A button-up without an earlier press on this control tells the parent nothing. The flag
        // is cleared before the messages go out, so a handler that sends more input finds the drag
        // over.
        if (state->dragging) {
            state->dragging = false;
            // The x coordinate is the new position itself, not scaled to the control's width: x =
            // 40 asks for position 40, clamped to the range.
            state->setPosition(static_cast<SHORT>(LOWORD(lParam)));
            tellParent(hwnd, TB_THUMBTRACK, state->position);
            tellParent(hwnd, TB_THUMBPOSITION, state->position);
            tellParent(hwnd, TB_ENDTRACK, 0);
        }
        return 0;
    case WM_KEYDOWN: {
        const bool down = wParam == VK_RIGHT || wParam == VK_DOWN;
        const bool up = wParam == VK_LEFT || wParam == VK_UP;
        if (!down && !up) {
            return 0;
        }
        // The position moves before the parent is told, so a handler that asks TBM_GETPOS gets the
        // new value. The messages are sent even when the range's end stopped the move.
        state->setPosition(state->position + (down ? state->lineSize : -state->lineSize));
        tellParent(hwnd, down ? TB_LINEDOWN : TB_LINEUP, 0);
        tellParent(hwnd, TB_ENDTRACK, 0);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace tvx::detail
