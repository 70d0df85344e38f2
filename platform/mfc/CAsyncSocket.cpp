/*
 * Puts virtual notification handlers over an IPv4 socket descriptor. Attach enters the object in a
 * table of the calling thread and registers its handle with that thread's hidden window; a
 * notification arriving there is looked up by handle and passed to the matching handler. Accept
 * and Receive ask for their event again after each attempt, Send only when it would block, so
 * further notifications depend on those calls being made. Close takes the object out of the table
 * before it releases the handle.
 */
#include "platform/mfc/CAsyncSocket.h"

#include "platform/mfc/AfxException.h"
#include "platform/mfc/CException.h"
#include "platform/win32/LastError.h"
#include "platform/win32/WinUser.h"

#include <arpa/inet.h>
#include <cerrno>
#include <map>
#include <mutex>
#include <netdb.h>
#include <unistd.h>

namespace {

// Notifications of this thread's sockets arrive at one hidden window of the thread.
constexpr UINT kSocketNotify = 0x0373;

using SocketMap = std::map<SOCKET, CAsyncSocket*>;

// This thread's sockets. The table ends with the thread's other objects, and at the program's end
// that is before any static object ends: a socket that one of them owns (a member of the
// application object) closes after the table is gone and then has no entry to leave.
thread_local bool t_socketsEnded = false; // no destructor: it can be read until the thread is gone
struct ThreadSockets {
    SocketMap map;
    // The body runs before the map member is destroyed, so the table already counts as ended while
    // its entries go away.
    ~ThreadSockets() { t_socketsEnded = true; }
};
thread_local ThreadSockets t_sockets;

// This thread's table, or nullptr once it has ended.
SocketMap* threadSockets() {
    return t_socketsEnded ? nullptr : &t_sockets.map;
}

// The event is compared as a single code, not as a mask: a value with several bits set matches no
// case and is dropped.
void dispatch(CAsyncSocket* socket, long event, int error) {
    switch (event) {
    case FD_READ:
        socket->OnReceive(error);
        break;
    case FD_WRITE:
        socket->OnSend(error);
        break;
    case FD_OOB:
        socket->OnOutOfBandData(error);
        break;
    case FD_ACCEPT:
        socket->OnAccept(error);
        break;
    case FD_CONNECT:
        socket->OnConnect(error);
        break;
    case FD_CLOSE:
        socket->OnClose(error);
        break;
    default:
        break;
    }
}

// wParam carries the socket handle; lParam packs the event in its low word and the error in its
// high word. A CException from a handler is reported here, so it does not unwind into the message
// loop that called this procedure.
LRESULT CALLBACK socketWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kSocketNotify) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // A notification that was waiting when its socket closed finds no object and is dropped.
    if (CAsyncSocket* const socket = CAsyncSocket::FromHandle(static_cast<SOCKET>(wParam));
        socket != nullptr) {
        try {
            dispatch(socket, WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam));
        } catch (const CException& e) {
            AfxReportHandlerException(e);
        }
    }
    return 0;
}

// The window class is registered once for the process, but each thread gets its own window on its
// first call. Messages go to the thread that created the window, so handlers run only where that
// thread dispatches messages.
HWND socketWindow() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        WNDCLASSW wc;
        wc.lpfnWndProc = socketWindowProc;
        wc.lpszClassName = u"TvxSocketWindow";
        RegisterClassW(&wc);
    });
    thread_local const HWND window =
        CreateWindowExW(0, u"TvxSocketWindow", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    return window;
}

BOOL fail(int error) {
    tvx::SetWsaErrorFromErrno(error);
    return FALSE;
}

} // namespace

// A null or empty host means any local interface, a dotted address is taken without a lookup, and
// only other text goes to the resolver. The port is kept in network order: 80 is stored as the
// bytes 00 50.
BOOL AfxResolveAddress(LPCTSTR host, UINT port, sockaddr_in& address) {
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (host == nullptr || *host == '\0') {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        return TRUE;
    }
    if (inet_pton(AF_INET, host, &address.sin_addr) == 1) {
        return TRUE;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
        WSASetLastError(WSAHOST_NOT_FOUND);
        return FALSE;
    }
    // The AF_INET hint makes the cast valid. Only the first result's address is copied, which
    // keeps the port set above, and the copy must come before the list is freed.
    address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return TRUE;
}

BOOL AfxSocketInit(WSADATA* data) {
    WSADATA local;
    return WSAStartup(MAKEWORD(2, 2), data != nullptr ? data : &local) == 0 ? TRUE : FALSE;
}

// Inside a destructor the call reaches this class's Close, not a derived override. It does nothing
// when the socket was closed before.
CAsyncSocket::~CAsyncSocket() {
    Close();
}

CAsyncSocket* CAsyncSocket::FromHandle(SOCKET s) {
    const SocketMap* const sockets = threadSockets();
    if (sockets == nullptr) {
        return nullptr;
    }
    const auto it = sockets->find(s);
    return it != sockets->end() ? it->second : nullptr;
}

BOOL CAsyncSocket::Attach(SOCKET s, long events) {
    m_hSocket = s; // the caller's Close closes it when the attachment fails
    SocketMap* const sockets = threadSockets();
    if (sockets == nullptr) {
        WSASetLastError(WSANOTINITIALISED);
        return FALSE;
    }
    (*sockets)[s] = this;
    // The table entry exists before notifications are requested, so the first one already finds
    // its object.
    return AsyncSelect(events);
}

BOOL CAsyncSocket::Create(UINT port, int type, long events, LPCTSTR address) {
    if (!tvx::SocketsStarted()) {
        WSASetLastError(WSANOTINITIALISED);
        return FALSE;
    }
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return fail(errno);
    }
    if (!Attach(static_cast<SOCKET>(fd), events) || !Bind(port, address)) {
        // Close may change the last error, so the code that explains the failure is saved and put
        // back afterwards.
        const int error = WSAGetLastError();
        Close();
        WSASetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL CAsyncSocket::AsyncSelect(long events) {
    m_events = events;
    return WSAAsyncSelect(m_hSocket, socketWindow(), kSocketNotify, events) == 0 ? TRUE : FALSE;
}

BOOL CAsyncSocket::Bind(UINT port, LPCTSTR address) {
    sockaddr_in local;
    if (!AfxResolveAddress(address, port, local)) {
        return FALSE;
    }
    if (::bind(static_cast<int>(m_hSocket), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return fail(errno);
    }
    return TRUE;
}

BOOL CAsyncSocket::Listen(int backlog) {
    if (::listen(static_cast<int>(m_hSocket), backlog) != 0) {
        return fail(errno);
    }
    // Create registers the socket before it listens, so the accept event is asked for again once
    // connections can arrive.
    tvx::ReenableSocketEvents(m_hSocket, FD_ACCEPT);
    return TRUE;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& connected) {
    const int fd = ::accept4(static_cast<int>(m_hSocket), nullptr, nullptr, SOCK_CLOEXEC);
    // errno is saved before the next call can overwrite it. The event is re-enabled even after a
    // failed accept; otherwise one failed attempt could end the OnAccept notifications.
    const int error = errno;
    tvx::ReenableSocketEvents(m_hSocket, FD_ACCEPT);
    if (fd < 0) {
        return fail(error);
    }
    return connected.Attach(static_cast<SOCKET>(fd), kAllSocketEvents);
}

// Returns 0 when connected at once, 1 when the attempt is still under way (would block), and -1
// for any other error.
int CAsyncSocket::tryConnect(const sockaddr_in& address) {
    if (::connect(static_cast<int>(m_hSocket), reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
        0) {
        tvx::ReenableSocketEvents(m_hSocket, FD_READ | FD_WRITE | FD_CLOSE);
        return 0;
    }
    return tvx::SetWsaErrorFromErrno(errno) == WSAEWOULDBLOCK ? 1 : -1;
}

BOOL CAsyncSocket::Connect(LPCTSTR host, UINT port) {
    sockaddr_in address;
    if (!AfxResolveAddress(host, port, address)) {
        return FALSE;
    }
    // As on the platform, OnConnect tells the outcome, also when the system knew it at once: an
    // immediate failure is reported as "would block" and its code arrives with OnConnect.
    const int state = tryConnect(address);
    if (state >= 0) {
        tvx::ReenableSocketEvents(m_hSocket, FD_CONNECT);
        return state == 0 ? TRUE : FALSE;
    }
    const int error = WSAGetLastError();
    // Posting makes OnConnect run from the message loop, after Connect has returned, instead of
    // inside it. With error 10061 and FD_CONNECT 0x10, lParam is 0x274D0010, which
    // socketWindowProc splits again.
    PostMessageW(socketWindow(), kSocketNotify, m_hSocket, WSAMAKESELECTREPLY(FD_CONNECT, error));
    WSASetLastError(WSAEWOULDBLOCK);
    return FALSE;
}

int CAsyncSocket::Receive(void* buffer, int length, int flags) {
    const ssize_t n = ::recv(static_cast<int>(m_hSocket), buffer, static_cast<std::size_t>(length), flags);
    // Saved before re-enabling can change errno. The event is asked for after every attempt, so
    // bytes left unread can bring another OnReceive. On a stream, a result of 0 means the peer has
    // finished sending.
    const int error = errno;
    tvx::ReenableSocketEvents(m_hSocket, FD_READ);
    if (n < 0) {
        tvx::SetWsaErrorFromErrno(error);
        return SOCKET_ERROR;
    }
    return static_cast<int>(n);
}

int CAsyncSocket::Send(const void* buffer, int length, int flags) {
    // MSG_NOSIGNAL turns a write to a broken connection into an error return; without it SIGPIPE
    // would end the process by default. The result can be smaller than length, and the caller
    // sends the rest.
    const ssize_t n =
        ::send(static_cast<int>(m_hSocket), buffer, static_cast<std::size_t>(length), flags | MSG_NOSIGNAL);
    if (n < 0) {
        if (tvx::SetWsaErrorFromErrno(errno) == WSAEWOULDBLOCK) {
            tvx::ReenableSocketEvents(m_hSocket, FD_WRITE);
        }
        return SOCKET_ERROR;
    }
    return static_cast<int>(n);
}

void CAsyncSocket::Close() {
    if (m_hSocket == INVALID_SOCKET) {
        return;
    }
    if (SocketMap* const sockets = threadSockets(); sockets != nullptr) {
        // Done while the handle is still open: once closed, the system may give the same number to
        // a new socket, whose entry must not be the one erased.
        sockets->erase(m_hSocket);
    }
    closesocket(m_hSocket);
    m_hSocket = INVALID_SOCKET;
}

BOOL CAsyncSocket::ShutDown(int how) {
    return ::shutdown(static_cast<int>(m_hSocket), how) == 0 ? TRUE : fail(errno);
}

BOOL CAsyncSocket::SetSockOpt(int option, const void* value, int length, int level) {
    return ::setsockopt(static_cast<int>(m_hSocket), level, option, value, static_cast<socklen_t>(length)) ==
                   0
               ? TRUE
               : fail(errno);
}

BOOL CAsyncSocket::GetSockOpt(int option, void* value, int* length, int level) {
    socklen_t size = length != nullptr ? static_cast<socklen_t>(*length) : 0;
    if (::getsockopt(static_cast<int>(m_hSocket), level, option, value, &size) != 0) {
        return fail(errno);
    }
    if (length != nullptr) {
        *length = static_cast<int>(size);
    }
    return TRUE;
}

namespace {

// Shared by both name queries, which differ only in the system call passed in. On failure address
// and port keep their old values.
BOOL nameOf(int (*query)(int, sockaddr*, socklen_t*), SOCKET s, CString& address, UINT& port) {
    sockaddr_in name{};
    socklen_t size = sizeof name;
    if (query(static_cast<int>(s), reinterpret_cast<sockaddr*>(&name), &size) != 0) {
        return fail(errno);
    }
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &name.sin_addr, text, sizeof text);
    address = text;
    port = ntohs(name.sin_port);
    return TRUE;
}

} // namespace

BOOL CAsyncSocket::GetSockName(CString& address, UINT& port) {
    return nameOf(::getsockname, m_hSocket, address, port);
}

BOOL CAsyncSocket::GetPeerName(CString& address, UINT& port) {
    return nameOf(::getpeername, m_hSocket, address, port);
}

// Empty defaults let dispatch call any handler, while a derived class overrides only those it
// needs.
void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}
