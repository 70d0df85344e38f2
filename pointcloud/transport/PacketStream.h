// The stream of one received packet: reads an accepted connection until the sender closes it, but
// never more than a byte limit and never past a deadline, so that a local process that connects
// to the listen port cannot hold the program or make it allocate without bound.
#pragma once

#include "platform/mfc/CFile.h"
#include "platform/win32/WinSock.h"

#include <chrono>
#include <cstddef>

namespace tvx {

class PacketStream : public CFile {
public:
    PacketStream(SOCKET socket, std::size_t maxBytes, std::chrono::milliseconds timeout);

    // What has arrived (0 once the sender has closed); a packet past the byte limit raises a
    // malformed-archive error, the deadline and socket failures raise CFileException.
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    void Flush() override {}
    void Close() override {}
    ULONGLONG GetLength() const override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;

private:
    // Waits until the connection can be read; false at the deadline.
    bool waitReadable() const;

    int m_fd;
    std::size_t m_maxBytes;
    std::size_t m_received = 0;
    std::chrono::steady_clock::time_point m_deadline;
};

} // namespace tvx
