// What a page does to the sheet around it: centring it on its owner, and hiding OK and Cancel for a
// sheet that only shows.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector {

// Moves the page's sheet (not resized) to the centre of its owner, of the desktop without one.
void CentreSheet(HWND page);
// Hides the sheet's OK and Cancel and makes it shorter by the height of OK (width and position stay).
void HideSheetButtons(HWND page);

} // namespace Quorix::Device::Projector
