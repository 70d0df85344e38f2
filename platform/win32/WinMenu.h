// Menus as lists of items (flags, command id, text); a window's system menu is one of them. Nothing
// is shown: the items exist so that code can add to them and tests can read them.
#pragma once

#include "platform/win32/WinUser.h"

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_GRAYED = 0x0001;

HMENU CreateMenu();
BOOL DestroyMenu(HMENU menu);
// The window's system menu; revert TRUE restores it to the standard items.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int capacity, UINT flags);
