// The apply flags: one word the configuration entry clears before the sheet and every page sets
// bits of when the sheet is confirmed.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Gateway::Ethernet::ApplyFlags {

// A value was written: the entry sends command 100001.
inline constexpr DWORD kChanged = 1;
// The gateway is to reboot (command 8000).
inline constexpr DWORD kReboot = 2;
// The gateway is to restore its default settings (command 8001), instead of everything else.
inline constexpr DWORD kDefaults = 4;
// The Device page's command 100000 succeeded: the other pages may write.
inline constexpr DWORD kMayWrite = 0x80000000u;

} // namespace Quorix::Gateway::Ethernet::ApplyFlags
