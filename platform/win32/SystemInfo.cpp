/*
 * Reports only the processor count, at least 1, since hardware_concurrency() may return 0.
 */
#include "platform/win32/WinBase.h"

#include <algorithm>
#include <thread>

void GetSystemInfo(SYSTEM_INFO* info) {
    *info = SYSTEM_INFO{};
    info->dwNumberOfProcessors = std::max(1u, std::thread::hardware_concurrency());
}
