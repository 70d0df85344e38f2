/*
 * Makes CAsyncSocket's calls block: an operation is tried first, and while it reports
 * WSAEWOULDBLOCK the thread sleeps in poll until the socket is ready and then tries again. Connect
 * differs, as it waits once and then reads the outcome from the socket itself.
 */
#include "platform/mfc/CSocket.h"

#include "platform/win32/LastError.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

BOOL CSocket::waitFor(short events) {
    pollfd fd{static_cast<int>(m_hSocket), events, 0};
    while (::poll(&fd, 1, -1) < 0) {
        // A signal interrupts poll with EINTR, which is no failure, so the wait starts over.
        if (errno != EINTR) {
            tvx::SetWsaErrorFromErrno(errno);
            return FALSE;
        }
    }
    // TRUE can also mean an error or a hang-up, which poll reports unasked; the caller's next call
    // on the socket brings it out.
    return TRUE;
}

BOOL CSocket::Connect(LPCTSTR host, UINT port) {
    sockaddr_in address;
    if (!AfxResolveAddress(host, port, address)) {
        return FALSE;
    }
    const int state = tryConnect(address);
    if (state != 1) {
        return state == 0 ? TRUE : FALSE;
    }
    if (!waitFor(POLLOUT)) {
        return FALSE;
    }
    // Writability only shows that the attempt has ended; SO_ERROR tells how, with 0 for connected.
    int error = 0;
    socklen_t size = sizeof error;
    ::getsockopt(static_cast<int>(m_hSocket), SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0) {
        tvx::SetWsaErrorFromErrno(error);
        return FALSE;
    }
    tvx::ReenableSocketEvents(m_hSocket, FD_READ | FD_WRITE | FD_CLOSE);
    return TRUE;
}

BOOL CSocket::Accept(CAsyncSocket& connected) {
    while (!CAsyncSocket::Accept(connected)) {
        if (WSAGetLastError() != WSAEWOULDBLOCK || !waitFor(POLLIN)) {
            return FALSE;
        }
    }
    return TRUE;
}

int CSocket::Receive(void* buffer, int length, int flags) {
    while (true) {
        const int n = CAsyncSocket::Receive(buffer, length, flags);
        if (n != SOCKET_ERROR || WSAGetLastError() != WSAEWOULDBLOCK) {
            return n;
        }
        if (!waitFor(POLLIN)) {
            return SOCKET_ERROR;
        }
    }
}

int CSocket::Send(const void* buffer, int length, int flags) {
    const auto* bytes = static_cast<const char*>(buffer);
    int sent = 0;
    while (sent < length) {
        const int n = CAsyncSocket::Send(bytes + sent, length - sent, flags);
        if (n == SOCKET_ERROR) {
            if (WSAGetLastError() != WSAEWOULDBLOCK || !waitFor(POLLOUT)) {
                return SOCKET_ERROR;
            }
            continue;
        }
        // A send may take only part: with length 10 and n 4, the next call gets bytes + 4 and
        // length 6.
        sent += n;
    }
    return sent;
}
