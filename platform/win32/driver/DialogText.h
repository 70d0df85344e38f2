// A dialog as text for the person at the terminal, from its state (DialogStateJson): the caption in
// brackets, then each visible control on a line of its own with its id, kind, text and state
// (disabled, focus, checked, pushed, read-only, a range's position), the rows of lists, combo boxes,
// list views and trees numbered below it as "select ID N" counts them. A password edit shows stars.
#pragma once

#include "platform/win32/WinTypes.h"

#include <string>

namespace tvx::driver {

std::string DialogText(HWND dialog);

} // namespace tvx::driver
