// What a minimised main window paints: its icon, centred in the client area.
#pragma once

#include "platform/win32/WinTypes.h"

class CWnd;

namespace tvx {

// Draws the icon centred in the window's client area, through a paint device context of the window.
void PaintIconCentred(CWnd& window, HICON icon);

} // namespace tvx
