// The cursor changes a person would have seen, for drivers that report them beside each step.
#pragma once

#include "platform/win32/WinTypes.h"

#include <string>
#include <vector>

namespace tvx {

// "arrow" and "wait" for those system cursors, else "cursor " and the handle in hexadecimal.
std::string CursorName(HCURSOR cursor);
// The cursors SetCursor changed to since the last take (a cursor set again while shown is no change),
// in order, as names.
std::vector<std::string> TakeCursorChanges();

} // namespace tvx
