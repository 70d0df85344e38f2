// The platform's plain socket calls, for code that drives a socket itself rather than through the
// framework's socket class. The C library owns the names, so they live in this namespace. Each
// sets the thread's last error to the platform's code on failure (10035 would block, 10061
// refused, 11001 host not found), and recv arms the socket's read notification again, as the
// platform does after every receive call.
#pragma once

#include "platform/win32/WinSock.h"

#include <netdb.h>

namespace tvx {

// A socket of the family and type; INVALID_SOCKET before WSAStartup or when the system refuses.
SOCKET socket(int family, int type, int protocol);
// Connects; a blocking socket waits until the connection stands or the system gives up.
int connect(SOCKET s, const sockaddr* address, int length);
// The bytes written (maybe fewer than asked), or SOCKET_ERROR.
int send(SOCKET s, const char* buffer, int length, int flags);
// The bytes read, 0 when the peer closed, or SOCKET_ERROR (10035 when nothing waits).
int recv(SOCKET s, char* buffer, int length, int flags);
// A dotted IPv4 address in network byte order, INADDR_NONE when the text is not one.
in_addr_t inet_addr(const char* text);
// The IPv4 addresses of a name, in storage of the calling thread kept until its next call;
// nullptr with 11001 when the name is unknown.
hostent* gethostbyname(const char* name);

} // namespace tvx
