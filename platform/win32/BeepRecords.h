// The beeps a program asked for (MessageBeep), in order, for tests and tools.
#pragma once

#include "platform/win32/WinTypes.h"

#include <vector>

namespace tvx {

std::vector<UINT> BeepRecords();
void ClearBeepRecords();

} // namespace tvx
