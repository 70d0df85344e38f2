/*
 * Feeds an archive from a socket under one byte limit and one deadline, both of which span all
 * reads together. Read tries the socket first, and only when nothing is there does it wait in
 * waitReadable and try again. Writing, measuring and seeking throw, as the stream can only be read
 * forward.
 */
#include "pointcloud/transport/PacketStream.h"

#include "platform/mfc/CException.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <string>
#include <sys/socket.h>

namespace tvx {

PacketStream::PacketStream(SOCKET socket, std::size_t maxBytes, std::chrono::milliseconds timeout)
    : m_fd(static_cast<int>(socket)), m_maxBytes(maxBytes),
      m_deadline(std::chrono::steady_clock::now() + timeout) {}

bool PacketStream::waitReadable() const {
    while (true) {
        // The cast truncates, so less than a whole millisecond left counts as expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            m_deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd fd{m_fd, POLLIN, 0};
        // Waits at most a second per round and then works out the remaining time again; a timeout
        // or an interrupted call just starts the next round.
        const int ready = ::poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            throw CFileException(CFileException::genericException, errno, "packet");
        }
    }
}

UINT PacketStream::Read(void* buffer, UINT count) {
    if (count == 0) {
        return 0;
    }
    if (m_received >= m_maxBytes) {
        throw CArchiveException(CArchiveException::genericException,
                                "packet longer than " + std::to_string(m_maxBytes) + " bytes");
    }
    // With a limit of 100 and 90 bytes received, a request for 40 is cut to 10, and the next
    // request throws above.
    const std::size_t wanted = std::min<std::size_t>(count, m_maxBytes - m_received);
    while (true) {
        // MSG_DONTWAIT keeps recv from blocking whatever mode the socket is in, so the only
        // waiting is in waitReadable, where the deadline applies.
        const ssize_t n = ::recv(m_fd, buffer, wanted, MSG_DONTWAIT);
        if (n >= 0) {
            m_received += static_cast<std::size_t>(n);
            return static_cast<UINT>(n);
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            throw CFileException(CFileException::genericException, errno, "packet");
        }
        if (!waitReadable()) {
            throw CFileException(CFileException::genericException, ETIMEDOUT, "packet");
        }
    }
}

void PacketStream::Write(const void*, UINT) {
    throw CFileException(CFileException::accessDenied, EBADF, "packet");
}

ULONGLONG PacketStream::GetLength() const {
    throw CFileException(CFileException::badSeek, ESPIPE, "packet");
}

ULONGLONG PacketStream::Seek(LONGLONG, UINT) {
    throw CFileException(CFileException::badSeek, ESPIPE, "packet");
}

} // namespace tvx
