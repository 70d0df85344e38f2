#include "sim/common/LoopbackSockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace tvx::sim {

namespace {

// Port and address are stored in network byte order, as the socket calls expect.
sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Waits for the events until the deadline (looking at least once); false when it passed.
bool waitFor(int fd, short events, const RealDeadline& deadline) {
    do {
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, deadline.LeftMs());
        // A hang-up or socket error also counts as ready; the caller's next recv or accept then
        // finds out which it was.
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    } while (!deadline.Passed());
    return false;
}

// A connection to 127.0.0.1:port, or an invalid one with the reason in `error` (an errno value).
UniqueFd connectTo(std::uint16_t port, int& error) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = loopback(port);
    if (!fd.Valid() ||
        ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The reason is saved before the descriptor is closed on return, since closing may change
        // errno.
        error = errno;
        return UniqueFd();
    }
    // A peer that stops reading cannot hold a send for ever.
    const timeval sendTimeout{5, 0};
    ::setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    return fd;
}

std::string failureText(int error) {
    switch (error) {
    case ECONNREFUSED:
        return "connection refused";
    case EPIPE:
    case ECONNRESET:
        return "the peer closed the connection";
    // A send that runs into the socket's send time limit fails with EAGAIN, hence the same text as
    // for a connection time-out.
    case EAGAIN:
    case ETIMEDOUT:
        return "time-out";
    default:
        return std::strerror(error);
    }
}

} // namespace

LoopbackPort::LoopbackPort() : LoopbackPort(0) {}

// With port 0 the system picks a free port. A fixed port may be bound again while old connections
// on it are still timing out.
LoopbackPort::LoopbackPort(std::uint16_t port) : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const sockaddr_in address = loopback(port);
    const int reuse = 1;
    if (port != 0 && m_fd.Valid()) {
        ::setsockopt(m_fd.Get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    }
    if (!m_fd.Valid() ||
        ::bind(m_fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot bind a port on 127.0.0.1");
    }
    // Asks for the port actually bound, which for a request of 0 is known only now.
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    ::getsockname(m_fd.Get(), reinterpret_cast<sockaddr*>(&bound), &size);
    m_port = ntohs(bound.sin_port);
}

// Until this is called the port is reserved but connections to it are refused.
void LoopbackPort::Listen(int backlog) {
    if (::listen(m_fd.Get(), backlog) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    m_listening = true;
}

std::optional<UniqueFd> LoopbackPort::Accept(Millis timeout) {
    if (!m_fd.Valid() || !waitFor(m_fd.Get(), POLLIN, RealDeadline(timeout))) {
        return std::nullopt;
    }
    const int fd = ::accept4(m_fd.Get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    return UniqueFd(fd);
}

bool LoopbackPort::WaitForConnectionAttempt(Millis timeout) const {
    // Lines of /proc/net/tcp: "sl local_address rem_address st ...", addresses as HEXIP:HEXPORT.
    char remote[32];
    std::snprintf(remote, sizeof remote, "0100007F:%04X", static_cast<unsigned>(m_port));
    // The table has no notification: it is read again every millisecond.
    const RealDeadline deadline(timeout);
    do {
        std::ifstream table("/proc/net/tcp");
        std::string line;
        std::getline(table, line); // column names
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, local, rem, state;
            fields >> slot >> local >> rem >> state;
            // State 02 is SYN_SENT: a client has asked for a connection and has no answer yet.
            if (rem == remote && state == "02") {
                return true;
            }
        }
        std::this_thread::sleep_for(Millis(1));
    } while (!deadline.Passed());
    return false;
}

// Bytes are returned only after the peer has closed in an orderly way. A time-out, an error or
// more than maxBytes gives none, and what was read is dropped; exactly maxBytes is still accepted.
std::optional<Bytes> ReadUntilClosed(int fd, Millis timeout, std::size_t maxBytes) {
    const RealDeadline deadline(timeout);
    Bytes bytes;
    std::byte chunk[4096];
    while (waitFor(fd, POLLIN, deadline)) {
        // Does not block even if the readiness proves false, so the deadline holds.
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n == 0) {
            return bytes;
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > maxBytes) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool WaitForClose(int fd, Millis timeout) {
    const RealDeadline deadline(timeout);
    std::byte chunk[256];
    while (waitFor(fd, POLLIN, deadline)) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        // Data that arrives first is read and thrown away. A reset connection counts as closed
        // too.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            return true;
        }
    }
    return false;
}

std::optional<UniqueFd> ConnectLoopback(std::uint16_t port) {
    int error = 0;
    UniqueFd fd = connectTo(port, error);
    return fd.Valid() ? std::optional<UniqueFd>(std::move(fd)) : std::nullopt;
}

bool SendBytes(std::uint16_t port, const Bytes& bytes, std::string* failure) {
    int error = 0;
    const UniqueFd fd = connectTo(port, error);
    std::size_t sent = 0;
    // A send may take only part of the bytes: if 4000 of 10000 went, the next round starts at byte
    // 4000. Without a connection the loop is skipped and the error from connecting is reported.
    while (fd.Valid() && sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into the error EPIPE instead of a signal that would end
        // the process.
        const ssize_t n = ::send(fd.Get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n >= 0) {
            sent += static_cast<std::size_t>(n);
        } else if (errno != EINTR) {
            error = errno;
            break;
        }
    }
    if (error != 0 && failure != nullptr) {
        *failure = failureText(error);
    }
    return error == 0;
}

} // namespace tvx::sim
