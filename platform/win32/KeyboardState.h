// The keyboard and mouse-button state behind GetKeyState and GetAsyncKeyState. Nothing here reads a
// real keyboard: a person's actions (the dialog driver's steps, tests) press and release keys, and
// the programs see them held in between, as a Control-drag needs. One state for the process.
#pragma once

#include "platform/win32/WinTypes.h"

namespace tvx {

// Presses or releases a key or mouse button (VK_ code, 1 to 254). VK_SHIFT, VK_CONTROL and VK_MENU
// stand for their left key. Returns whether it was down before.
bool SetKeyDown(int virtualKey, bool down);
// Whether the key is down (the sided keys count for their common code).
bool IsKeyDown(int virtualKey);
// Releases every key and button, toggles cleared.
void ReleaseAllKeys();
// The mouse messages' wParam for the keys and buttons held now (MK_ flags).
WPARAM MouseKeyFlags();

} // namespace tvx
