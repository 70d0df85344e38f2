// The progress bar: a position inside a range (0..100 at first) with a step (10 at first).
#include "platform/win32/CommCtrl.h"
#include "platform/win32/detail/ControlState.h"
#include "platform/win32/detail/WindowClass.h"

#include <algorithm>

namespace tvx::detail {
namespace {

// The position is kept inside low..high by passing every change through setPosition.
struct ProgressState : ControlState {
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;

    int setPosition(int value) {
        const int previous = position;
        // The upper bound is never below low, as std::clamp requires: a range of 50..10 holds the
        // position at 50.
        position = std::clamp(value, low, std::max(low, high));
        return previous;
    }
};

} // namespace

LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ProgressState* state = ControlStateOf<ProgressState>(hwnd);
    if (state == nullptr) {
        return 0;
    }
    switch (message) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        // Packs 16 bits of each limit, so limits beyond that come back cut; PBM_GETRANGE gives
        // them in full.
        const LRESULT previous = MAKELRESULT(state->low, state->high);
        if (message == PBM_SETRANGE) {
            state->low = LOWORD(lParam);
            state->high = HIWORD(lParam);
        } else {
            state->low = static_cast<int>(wParam);
            state->high = static_cast<int>(lParam);
        }
        // Fits the old position into the new range: 80 becomes 50 when the range changes to 0..50.
        state->setPosition(state->position);
        return previous;
    }
    case PBM_GETRANGE:
        if (lParam != 0) {
            *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{state->low, state->high};
        }
        return wParam != 0 ? state->low : state->high;
    case PBM_SETPOS:
        return state->setPosition(static_cast<int>(wParam));
    case PBM_DELTAPOS:
        // The cast to int lets a negative amount move the bar back.
        return state->setPosition(state->position + static_cast<int>(wParam));
    case PBM_GETPOS:
        return state->position;
    case PBM_SETSTEP: {
        const int previous = state->step;
        state->step = static_cast<int>(wParam);
        return previous;
    }
    case PBM_STEPIT: {
        // Past the end the bar starts over from the beginning.
        const int previous = state->position;
        const int next = state->position + state->step;
        // In 0..100, a step of 10 from 95 reaches 105 and starts over at 5. A negative step stops
        // at low.
        state->position = next > state->high ? state->low + (next - state->high) : std::max(next, state->low);
        // A step longer than the range can still overshoot: 250 from 0 gives 150, which is cut to
        // 100 here.
        state->setPosition(state->position);
        return previous;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace tvx::detail

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) {
    return TRUE;
}

void InitCommonControls() {}
