// The sounds MessageBeep was asked for. Nothing is played: each request is kept in order and handed
// to the observer when one is set (a tool prints them where they happen).
#pragma once

#include "platform/win32/WinTypes.h"

#include <functional>
#include <vector>

namespace tvx {

using BeepObserver = std::function<void(UINT type)>;

// Replaces the observer (an empty one removes it).
void SetBeepObserver(BeepObserver observer);
// The sounds asked for since the last take, in order.
std::vector<UINT> TakeBeeps();

} // namespace tvx
