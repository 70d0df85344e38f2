// The framework's socket with notifications: OnAccept, OnReceive, OnSend, OnConnect and OnClose run
// on the thread that created the socket, from its message loop. Servers here bind to an address
// the caller names ("127.0.0.1" for the programs' own listeners).
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinSock.h"

inline constexpr long kAllSocketEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

class CAsyncSocket : public CObject {
public:
    CAsyncSocket() = default;
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;
    ~CAsyncSocket() override;

    enum { receives = 0, sends = 1, both = 2 };

    SOCKET m_hSocket = INVALID_SOCKET;

    // A socket of the given type bound to address (any when null) and port (0: the system picks),
    // registered for the given notifications.
    BOOL Create(UINT port = 0, int type = SOCK_STREAM, long events = kAllSocketEvents,
                LPCTSTR address = nullptr);
    BOOL Bind(UINT port, LPCTSTR address = nullptr);
    BOOL Listen(int backlog = 5);
    // The accepted connection goes into `connected`, registered for every notification.
    virtual BOOL Accept(CAsyncSocket& connected);
    // FALSE with WSAEWOULDBLOCK while the connection is being made; OnConnect tells the outcome.
    virtual BOOL Connect(LPCTSTR host, UINT port);
    virtual int Receive(void* buffer, int length, int flags = 0);
    virtual int Send(const void* buffer, int length, int flags = 0);
    virtual void Close();
    BOOL ShutDown(int how = sends);
    BOOL AsyncSelect(long events = kAllSocketEvents);
    BOOL SetSockOpt(int option, const void* value, int length, int level = SOL_SOCKET);
    BOOL GetSockOpt(int option, void* value, int* length, int level = SOL_SOCKET);
    BOOL GetSockName(CString& address, UINT& port);
    BOOL GetPeerName(CString& address, UINT& port);

    static int GetLastError() { return WSAGetLastError(); }
    // The socket object of this thread that owns the handle, or nullptr.
    static CAsyncSocket* FromHandle(SOCKET s);

    // Notifications; error is 0 or the platform's sockets code.
    virtual void OnReceive(int error);
    virtual void OnSend(int error);
    virtual void OnOutOfBandData(int error);
    virtual void OnAccept(int error);
    virtual void OnConnect(int error);
    virtual void OnClose(int error);

protected:
    BOOL Attach(SOCKET s, long events);
    // Connects, accepts or moves bytes without waiting; -1 with the sockets code set on failure.
    int tryConnect(const sockaddr_in& address);

    long m_events = 0;
};

// Resolves a dotted address or a host name (IPv4); FALSE with WSAHOST_NOT_FOUND when unknown.
BOOL AfxResolveAddress(LPCTSTR host, UINT port, sockaddr_in& address);

// Starts Windows Sockets for the framework's sockets; FALSE when that fails.
BOOL AfxSocketInit(WSADATA* data = nullptr);
