// The wait of the display's thread: poll(2) on the message queue's descriptors through Qt's event
// dispatcher, so that the display's events are served while the thread waits for messages and the
// thread sleeps while nothing comes.
#pragma once

#include <chrono>
#include <cstddef>

struct pollfd;

namespace tvx::qtview {

class DisplayLoop {
public:
    // As poll(2). A zero timeout serves the display's waiting events (at most every few
    // milliseconds, so that a busy loop that looks for messages keeps its speed) and polls.
    int Poll(pollfd* fds, std::size_t count, int timeoutMs);

private:
    std::chrono::steady_clock::time_point m_lastServed;
};

} // namespace tvx::qtview
