// The process-wide abort flag of long searches: set by whoever wants them to stop (a progress or
// status window, a signal handler), read by every worker thread.
#pragma once

#include <atomic>

extern std::atomic<bool> StopNow;
