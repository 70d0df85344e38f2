// A message box as a modal dialog of the stand-in, for a person to answer on a display: caption,
// an icon when the type names one, the text, and the type's buttons with its default button.
#pragma once

#include "platform/win32/WinTypes.h"

#include <string>

namespace tvx {

// Runs the box's modal loop on the calling thread (the owner disabled meanwhile) and returns the
// button pressed. Escape and the close box answer Cancel where the box has it, OK where OK is its
// only button, and nothing otherwise, as on the platform.
int RunMessageBoxDialog(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type);

} // namespace tvx
