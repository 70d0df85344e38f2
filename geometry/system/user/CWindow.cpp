/*
 * Passes a font to the window as a message and gives commands a default result of 0.
 */
#include "geometry/system/user/CWindow.h"

namespace System::User {

void CWindow::SetFont(HFONT font, BOOL redraw) {
    SendMessageW(GetHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

LRESULT CWindow::OnCommand(WORD, WORD, HWND) {
    return 0;
}

} // namespace System::User
