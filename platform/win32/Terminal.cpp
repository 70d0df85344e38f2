/*
 * Tells whether a person can answer at standard input and hands out what they type line by line.
 * The public readers take the mutex, add bytes to the shared buffer with readLocked and cut lines
 * off its front with lineLocked; the helpers ending in Locked expect it held. Once a read meets
 * the end, m_ended stays set and only buffered text is left to return.
 */
#include "platform/win32/Terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace tvx {

bool PersonAtTerminal() {
    const char* interactive = std::getenv("TVX_INTERACTIVE");
    if (interactive != nullptr && std::strcmp(interactive, "0") == 0) {
        return false;
    }
    return isatty(STDIN_FILENO) != 0;
}

TerminalInput& TerminalInput::Instance() {
    static TerminalInput input;
    return input;
}

std::optional<std::string> TerminalInput::ReadLine() {
    std::lock_guard lock(m_mutex);
    while (true) {
        if (std::optional<std::string> line = lineLocked()) {
            return line;
        }
        if (m_ended || !readLocked()) {
            return lineLocked();
        }
    }
}

std::optional<std::string> TerminalInput::ReadyLine() {
    std::lock_guard lock(m_mutex);
    // Polling first keeps the read from blocking; an unfinished line stays buffered for a later
    // call.
    if (m_buffer.find('\n') == std::string::npos && !m_ended && readableLocked()) {
        readLocked();
    }
    return lineLocked();
}

bool TerminalInput::Ended() {
    std::lock_guard lock(m_mutex);
    return m_ended;
}

void TerminalInput::TakeAvailable() {
    std::lock_guard lock(m_mutex);
    if (!m_ended && readableLocked()) {
        readLocked();
    }
}

bool TerminalInput::readableLocked() const {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    // A hangup counts as readable too, so the read that follows can find the end.
    return ::poll(&fd, 1, 0) > 0;
}

bool TerminalInput::readLocked() {
    char bytes[4096];
    while (true) {
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n > 0) {
            m_buffer.append(bytes, static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            // EAGAIN means no bytes yet, not the end, so m_ended stays false.
            return true;
        }
        // The end, or a terminal that hung up (EIO).
        m_ended = true;
        return false;
    }
}

// The first whole line of the buffer; at the end of the input also what is left without a line end.
std::optional<std::string> TerminalInput::lineLocked() {
    std::size_t end = m_buffer.find('\n');
    if (end == std::string::npos) {
        if (!m_ended || m_buffer.empty()) {
            return std::nullopt;
        }
        end = m_buffer.size();
    }
    std::string line = m_buffer.substr(0, end);
    // With "ab\ncd", end is 2 and three bytes go, leaving "cd"; a last "cd" without a line end
    // loses just its two.
    m_buffer.erase(0, end + 1 <= m_buffer.size() ? end + 1 : end);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

} // namespace tvx
