/*
 * Passes reads and writes to a CSocket it does not own and turns SOCKET_ERROR into a thrown
 * CFileException. Once Close has dropped the pointer, Read gives 0 and a non-empty Write throws.
 */
#include "platform/mfc/CSocketFile.h"

#include "platform/mfc/CException.h"
#include "platform/mfc/CSocket.h"

#include <cerrno>

namespace {

[[noreturn]] void throwSocketError() {
    // The code is the platform's sockets code (WinError.h), not a C library error number.
    throw CFileException(CFileException::genericException, WSAGetLastError(), "socket");
}

} // namespace

CSocketFile::CSocketFile(CSocket* socket, BOOL) : m_socket(socket) {}

UINT CSocketFile::Read(void* buffer, UINT count) {
    if (count == 0 || m_socket == nullptr) {
        return 0;
    }
    // A short read is normal: count may be 4096 and n only 10, so a caller that needs more must
    // read again.
    const int n = m_socket->Receive(buffer, static_cast<int>(count));
    if (n == SOCKET_ERROR) {
        throwSocketError();
    }
    return static_cast<UINT>(n);
}

void CSocketFile::Write(const void* buffer, UINT count) {
    if (count == 0) {
        return;
    }
    if (m_socket == nullptr || m_socket->Send(buffer, static_cast<int>(count)) == SOCKET_ERROR) {
        throwSocketError();
    }
}

ULONGLONG CSocketFile::GetLength() const {
    throw CFileException(CFileException::badSeek, ESPIPE, "socket");
}

ULONGLONG CSocketFile::Seek(LONGLONG, UINT) {
    throw CFileException(CFileException::badSeek, ESPIPE, "socket");
}
