// Plain blocking sockets on 127.0.0.1 for the simulated host, every wait bounded by a timeout.
#pragma once

#include "sim/common/RealDeadline.h"
#include "sim/common/UniqueFd.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvx::sim {

using Bytes = std::vector<std::byte>;

// A TCP socket bound to 127.0.0.1 and a free port; it refuses connections until Listen.
class LoopbackPort {
public:
    LoopbackPort();
    // The given port (0: a free one), taken again at once after an earlier run (SO_REUSEADDR).
    explicit LoopbackPort(std::uint16_t port);

    std::uint16_t Port() const { return m_port; }
    // The listening descriptor, for a poll over it and other descriptors.
    int Fd() const { return m_fd.Get(); }
    // With backlog 0 the system queues one connection and holds back the next ones.
    void Listen(int backlog = 5);
    bool Listening() const { return m_listening; }
    // The next connection, or none after the timeout.
    std::optional<UniqueFd> Accept(Millis timeout);
    // True once a connection attempt to this port is waiting for its answer (the system's table
    // of TCP sockets shows one in state SYN_SENT), within the timeout.
    bool WaitForConnectionAttempt(Millis timeout) const;
    // Stops listening: later connections are refused.
    void Close() {
        m_fd.Reset();
        m_listening = false;
    }

private:
    UniqueFd m_fd;
    std::uint16_t m_port = 0;
    bool m_listening = false;
};

// Reads until the peer closes the connection; none when the timeout passes first or more than
// maxBytes arrive.
std::optional<Bytes> ReadUntilClosed(int fd, Millis timeout, std::size_t maxBytes = 1 << 20);

// True when the peer has closed the connection within the timeout (bytes it sends are dropped).
bool WaitForClose(int fd, Millis timeout);

// Connects to 127.0.0.1:port; none when that fails. A send on it waits at most 5 s.
std::optional<UniqueFd> ConnectLoopback(std::uint16_t port);

// Connects, writes the bytes, closes; false when the connection or the write failed, and then, when
// `failure` is given, it says why ("connection refused", "the peer closed the connection", ...).
bool SendBytes(std::uint16_t port, const Bytes& bytes, std::string* failure = nullptr);

} // namespace tvx::sim
