// A dialog's state as one JSON object, for tools that show what a person would see beside the
// terminal view's DialogStatusLine: caption, enabled, focus (the focused control's id, -1 for none),
// rect, and its controls in tab order with id, kind, text, enabled, visible, rect and, by kind,
// checked (0, 1, 2), pushed, readonly, items and selected, columns, rows, top and selected, or
// min, max and pos; a bitmap static showing an image adds width and height, and file when the
// caller names one. A property sheet adds pages (the pages' captions) and page (the active one's
// index); its controls are the frame's, then the active page's. Texts go through the project's JSON
// escaping.
#pragma once

#include "platform/win32/WinGdi.h"

#include <functional>
#include <string>

namespace tvx {

// The file a bitmap static's image was written to (the static, its page or dialog, the image), or
// an empty text for none.
using ImageFile = std::function<std::string(HWND control, HWND owner, HBITMAP image)>;

std::string DialogStateJson(HWND dialog, const ImageFile& imageFile = {});

} // namespace tvx
