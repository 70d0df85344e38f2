/*
 * Wraps the C library's socket calls in the platform's conventions: descriptors become SOCKET
 * values, and errno is translated into the thread's last socket error. connect, send and recv also
 * re-enable the socket's events, so code that waits for notifications hears of the next change.
 * Name lookups go through getaddrinfo and are repacked as a hostent in per-thread storage.
 */
#include "platform/win32/RawSockets.h"

#include "platform/win32/LastError.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <vector>

namespace tvx {
namespace {

int failWith(int error) {
    WSASetLastError(error);
    return SOCKET_ERROR;
}

// What gethostbyname hands out, kept per thread as the platform keeps it per thread.
struct HostEntry {
    // Its pointers lead into the members below, so they must stay unmoved while a caller reads the
    // entry.
    hostent entry{};
    std::vector<in_addr> addresses;
    std::vector<char*> list;
    // An alias list of nothing but its terminating null; h_aliases points here.
    char* noAliases = nullptr;
    std::vector<char> name;
};

} // namespace

SOCKET socket(int family, int type, int protocol) {
    if (!SocketsStarted()) {
        WSASetLastError(WSANOTINITIALISED);
        return INVALID_SOCKET;
    }
    // SOCK_CLOEXEC keeps the descriptor from leaking into programs started with exec.
    const int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (fd < 0) {
        SetWsaErrorFromErrno(errno);
        return INVALID_SOCKET;
    }
    return static_cast<SOCKET>(fd);
}

int connect(SOCKET s, const sockaddr* address, int length) {
    if (::connect(static_cast<int>(s), address, static_cast<socklen_t>(length)) != 0) {
        return failWith(WsaErrorFromErrno(errno));
    }
    ReenableSocketEvents(s, FD_READ | FD_WRITE | FD_CLOSE);
    return 0;
}

int send(SOCKET s, const char* buffer, int length, int flags) {
    if (length < 0) {
        return failWith(WSAEINVAL);
    }
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE, which by default
    // ends the process, instead of returning an error.
    const ssize_t n =
        ::send(static_cast<int>(s), buffer, static_cast<std::size_t>(length), flags | MSG_NOSIGNAL);
    if (n < 0) {
        const int error = WsaErrorFromErrno(errno);
        if (error == WSAEWOULDBLOCK) {
            // Armed before failWith, so that the last error is set last.
            ReenableSocketEvents(s, FD_WRITE);
        }
        return failWith(error);
    }
    return static_cast<int>(n);
}

int recv(SOCKET s, char* buffer, int length, int flags) {
    if (length < 0) {
        return failWith(WSAEINVAL);
    }
    const ssize_t n = ::recv(static_cast<int>(s), buffer, static_cast<std::size_t>(length), flags);
    // Saved at once, since re-enabling the events may change errno.
    const int error = errno;
    ReenableSocketEvents(s, FD_READ);
    if (n < 0) {
        return failWith(WsaErrorFromErrno(error));
    }
    return static_cast<int>(n);
}

in_addr_t inet_addr(const char* text) {
    in_addr address{};
    // inet_aton takes the platform's forms: a.b.c.d, a.b.c, a.b and a, each part decimal, octal or hex.
    if (text == nullptr || ::inet_aton(text, &address) == 0) {
        return INADDR_NONE;
    }
    return address.s_addr;
}

hostent* gethostbyname(const char* name) {
    thread_local HostEntry kept;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // With no socket type given, getaddrinfo would list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (name == nullptr || ::getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) {
        WSASetLastError(WSAHOST_NOT_FOUND);
        return nullptr;
    }
    kept.addresses.clear();
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
            sockaddr_in address{};
            std::memcpy(&address, a->ai_addr, sizeof address);
            kept.addresses.push_back(address.sin_addr);
        }
    }
    ::freeaddrinfo(found);
    if (kept.addresses.empty()) {
        WSASetLastError(WSAHOST_NOT_FOUND);
        return nullptr;
    }
    kept.list.clear();
    // Pointers are taken only when addresses is complete, as a growing vector would move its
    // elements.
    for (in_addr& address : kept.addresses) {
        kept.list.push_back(reinterpret_cast<char*>(&address));
    }
    kept.list.push_back(nullptr);
    // The name as asked for, not a canonical one; the + 1 copies the terminating zero.
    kept.name.assign(name, name + std::strlen(name) + 1);
    kept.entry.h_name = kept.name.data();
    kept.entry.h_aliases = &kept.noAliases;
    kept.entry.h_addrtype = AF_INET;
    kept.entry.h_length = sizeof(in_addr);
    kept.entry.h_addr_list = kept.list.data();
    return &kept.entry;
}

} // namespace tvx
