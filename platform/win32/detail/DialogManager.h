// The dialog manager's own entry points, for the property sheet built on it.
#pragma once

#include "platform/win32/WinUser.h"

#include <functional>

namespace tvx::detail {

// A dialog from a template; a child page keeps its controls but becomes a child window without frame.
HWND CreateDialogWindow(HINSTANCE instance, const void* dialogTemplate, HWND parent, DLGPROC proc,
                        LPARAM initParam, bool childPage);
// Runs the modal loop of a created dialog (see DialogBoxIndirectParamW) and destroys it afterwards.
INT_PTR RunModalDialog(HWND dialog, HWND owner);
// Offered every message of the modal loop first; true: consumed, not dispatched.
using MessageFilter = std::function<bool(MSG& msg)>;
// DialogBoxIndirectParamW whose loop offers each message to the filter first (the framework's
// dialogs hand it to the application's PreTranslateMessage).
INT_PTR DialogBoxWithFilter(HINSTANCE instance, const void* dialogTemplate, HWND parent, DLGPROC proc,
                            LPARAM initParam, const MessageFilter& filter);

} // namespace tvx::detail
