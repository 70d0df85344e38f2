#include "projector_apps/common/MouseClicker_Static.h"

namespace {

// The message posted for a mouse message, 0 for any other message.
UINT postedFor(UINT message) {
    switch (message) {
    case WM_MOUSEMOVE:
        return MouseClicker_Static::kMouseMove;
    case WM_LBUTTONDOWN:
        return MouseClicker_Static::kLeftDown;
    case WM_LBUTTONUP:
        return MouseClicker_Static::kLeftUp;
    case WM_RBUTTONDOWN:
        return MouseClicker_Static::kRightDown;
    case WM_RBUTTONUP:
        return MouseClicker_Static::kRightUp;
    case WM_LBUTTONDBLCLK:
        return MouseClicker_Static::kLeftDoubleClick;
    default:
        return 0;
    }
}

} // namespace

LRESULT MouseClicker_Static::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CStatic::WindowProc(message, wParam, lParam);
    const UINT posted = postedFor(message);
    if (posted != 0 && Target != nullptr) {
        // The point's x and y are the low and high words of lParam; each stays in its own word.
        Target->PostMessage(posted, MAKEWPARAM(LOWORD(lParam), HIWORD(lParam)), 0);
    }
    return result;
}
