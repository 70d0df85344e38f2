// The bound on a wait of the simulated host for another process or a socket peer. It runs on the
// system's monotonic clock on purpose: the host waits for real peers, and a test's manual clock
// (platform/win32/Clock.h), which jumps ahead whenever nothing is ready, must not cut it short.
#pragma once

#include <chrono>

namespace tvx::sim {

using Millis = std::chrono::milliseconds;

class RealDeadline {
public:
    explicit RealDeadline(Millis timeout) : m_end(std::chrono::steady_clock::now() + timeout) {}

    bool Passed() const { return LeftMs() == 0; }
    // What is left, for poll(): 0 once the deadline has passed.
    int LeftMs() const;

private:
    std::chrono::steady_clock::time_point m_end;
};

} // namespace tvx::sim
