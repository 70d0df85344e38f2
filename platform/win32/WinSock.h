// Windows Sockets over the system's BSD sockets: a SOCKET is a file descriptor, the socket types,
// levels and options are the system's (SOCK_STREAM, SOL_SOCKET, SO_REUSEADDR, IPPROTO_TCP,
// TCP_NODELAY), errors are the platform's codes (WinError.h) in the thread's last error.
// WSAAsyncSelect delivers the platform's notifications through the message queue of the thread
// that asked for them, which polls the sockets whenever it looks for messages or waits for them.
#pragma once

#include "platform/win32/WinError.h"
#include "platform/win32/WinTypes.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using SOCKET = UINT_PTR;
inline constexpr SOCKET INVALID_SOCKET = ~static_cast<SOCKET>(0);
inline constexpr int SOCKET_ERROR = -1;
inline constexpr int SD_RECEIVE = 0;
inline constexpr int SD_SEND = 1;
inline constexpr int SD_BOTH = 2;

inline constexpr long FD_READ = 0x01;
inline constexpr long FD_WRITE = 0x02;
inline constexpr long FD_OOB = 0x04;
inline constexpr long FD_ACCEPT = 0x08;
inline constexpr long FD_CONNECT = 0x10;
inline constexpr long FD_CLOSE = 0x20;

#define WSAGETSELECTEVENT(l) LOWORD(l)
#define WSAGETSELECTERROR(l) HIWORD(l)
#define WSAMAKESELECTREPLY(event, error) MAKELONG(event, error)

struct WSADATA {
    WORD wVersion = 0;
    WORD wHighVersion = 0;
    char szDescription[257] = {};
    char szSystemStatus[129] = {};
    unsigned short iMaxSockets = 0;
    unsigned short iMaxUdpDg = 0;
    char* lpVendorInfo = nullptr;
};

int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();
// The thread's last error, which the socket functions set (the same value GetLastError gives).
int WSAGetLastError();
void WSASetLastError(int error);
// Asks for the events (FD_*) of the socket as `message` to hwnd, with the socket in wParam and
// WSAMAKESELECTREPLY(event, error) in lParam; events 0 cancels. Makes the socket non-blocking.
// Each notification is posted once until the call it announces is made (recv, accept, send).
int WSAAsyncSelect(SOCKET s, HWND hwnd, UINT message, long events);
int closesocket(SOCKET s);

namespace tvx {

// True between WSAStartup and the last WSACleanup.
bool SocketsStarted();
// Arms a socket's notifications again after the call that re-enables them on the platform.
void ReenableSocketEvents(SOCKET s, long events);
// Sets the thread's last error to the sockets code of errno and returns it.
int SetWsaErrorFromErrno(int error);

} // namespace tvx
