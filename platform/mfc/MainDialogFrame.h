// What the programs' main dialogs share of their frame: the About item at the end of the system menu
// and, while minimised, the icon centred in the client area.
#pragma once

#include "platform/win32/WinTypes.h"

class CWnd;

namespace tvx {

// Appends a separator and the item (its text the resource string) to the window's system menu;
// nothing when the string is missing or empty.
void AppendAboutItem(CWnd& window, UINT stringId, UINT command);

// Draws the icon centred in the window's client area, through a paint device context of the window.
void PaintIconCentred(CWnd& window, HICON icon);

} // namespace tvx
