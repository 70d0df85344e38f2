// The platform's open and save file dialogs, as the projector libraries ask them.
#pragma once

#include "platform/win32/WinTypes.h"

namespace System::User {

// Capacity of the path buffers, terminator included (MAX_PATH).
inline constexpr DWORD kPathCapacity = 260;

// The buffer holds the initial file name on entry (callers zero it) and the chosen path on success.
// No flags are set: the file need not exist for opening, and replacing one is not confirmed when
// saving. TRUE when a path was chosen.
BOOL OpenFileDialog(LPCWSTR title, LPWSTR path, LPCWSTR filter, HWND owner);
BOOL SaveFileDialog(LPCWSTR title, LPWSTR path);

} // namespace System::User
