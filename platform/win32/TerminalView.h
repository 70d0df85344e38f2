// The terminal view: when standard error is a terminal, the visible modal dialog's caption, texts and
// progress bar are shown as one status line, redrawn at most ten times a second on the clock of
// Clock.h, and drawn once more with their final state, ending the line, when the dialog closes.
// Without a terminal nothing is written. Lines written through the message sink clear the status
// line first.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <string>

namespace tvx {

// The status line of a dialog as the terminal view writes it (without escape sequences), fitted to
// `columns` terminal columns as StatusLine.h describes.
std::string DialogStatusLine(HWND dialog, std::size_t columns);

} // namespace tvx
