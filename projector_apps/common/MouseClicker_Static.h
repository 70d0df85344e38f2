// A static control that passes each mouse message on to its default handling and posts it to a
// target window as a message of its own, with wParam MAKEWPARAM(x, y) of the client-area point
// and lParam 0.
#pragma once

#include "platform/mfc/CStatic.h"

class MouseClicker_Static : public CStatic {
public:
    // The messages posted for mouse move, left down, left up, right down, right up and left double
    // click.
    static constexpr UINT kMouseMove = 0x0400;
    static constexpr UINT kLeftDown = 0x0401;
    static constexpr UINT kLeftUp = 0x0402;
    static constexpr UINT kRightDown = 0x0403;
    static constexpr UINT kRightUp = 0x0404;
    static constexpr UINT kLeftDoubleClick = 0x002A;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The window that receives the posted messages; none posts nothing.
    CWnd* Target = nullptr;
};
