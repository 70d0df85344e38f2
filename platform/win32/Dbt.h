// The events of WM_DEVICECHANGE (its wParam) with the platform's values.
#pragma once

#include "platform/win32/WinTypes.h"

inline constexpr WPARAM DBT_DEVNODES_CHANGED = 0x0007;
inline constexpr WPARAM DBT_QUERYCHANGECONFIG = 0x0017;
inline constexpr WPARAM DBT_CONFIGCHANGED = 0x0018;
inline constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
inline constexpr WPARAM DBT_DEVICEQUERYREMOVE = 0x8001;
inline constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;
