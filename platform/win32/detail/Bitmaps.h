// The bitmap side of the GDI object functions (GetObjectW and DeleteObject look here after fonts
// and pens).
#pragma once

#include "platform/win32/WinTypes.h"

#include <optional>

namespace tvx::detail {

// GetObjectW of a bitmap; nothing when the object is no bitmap.
std::optional<int> BitmapObject(HGDIOBJ object, int size, LPVOID buffer);
// True when the object was a bitmap, which is now freed.
bool DeleteBitmap(HGDIOBJ object);

} // namespace tvx::detail
