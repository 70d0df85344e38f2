// The 8-character serial numbers of the records: 8-bit Windows-1252 characters on the device, wide
// text for callers.
#pragma once

#include "platform/win32/WinTypes.h"

#include <span>

namespace Quorix::Port {

inline constexpr DWORD kSerialNumberLength = 8;

// Writes the 8 characters widened and a terminator; FALSE and nothing written when buffer is null
// or holds fewer than 9 characters.
BOOL CopySerialNumber(std::span<const BYTE, kSerialNumberLength> serial, WCHAR* buffer, DWORD size);

// The text up to its terminator (at most size characters) in Windows-1252, cut to 8 bytes; a shorter
// text is padded with zero bytes. FALSE and nothing stored when text is null or size is 8 or less.
BOOL StoreSerialNumber(const WCHAR* text, DWORD size, std::span<BYTE, kSerialNumberLength> serial);

} // namespace Quorix::Port
