// The dialog manager's own entry points, for the property sheet built on it.
#pragma once

#include "platform/win32/WinUser.h"

namespace tvx::detail {

// A dialog from a template; a child page keeps its controls but becomes a child window without frame.
HWND CreateDialogWindow(HINSTANCE instance, const void* dialogTemplate, HWND parent, DLGPROC proc,
                        LPARAM initParam, bool childPage);
// Runs the modal loop of a created dialog (see DialogBoxIndirectParamW) and destroys it afterwards.
INT_PTR RunModalDialog(HWND dialog, HWND owner);

} // namespace tvx::detail
