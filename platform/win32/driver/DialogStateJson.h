// A dialog's state as one JSON object, for tools that show what a person would see beside the
// terminal view's DialogStatusLine: caption, enabled, focus (the focused control's id, -1 for none),
// rect, and its controls in tab order with id, kind, text, enabled, visible, rect and, by kind,
// checked (0, 1, 2), pushed, readonly, items and selected, columns, rows, top and selected, or
// min, max and pos. Texts go through the project's JSON escaping.
#pragma once

#include "platform/win32/WinTypes.h"

#include <string>

namespace tvx {

std::string DialogStateJson(HWND dialog);

} // namespace tvx
