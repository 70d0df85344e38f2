// The framework's blocking socket. Its Connect, Accept, Receive and Send wait for the system and do
// not dispatch window messages while they wait; its notifications still come through the message
// loop like those of CAsyncSocket.
#pragma once

#include "platform/mfc/CAsyncSocket.h"

class CSocket : public CAsyncSocket {
public:
    BOOL Accept(CAsyncSocket& connected) override;
    BOOL Connect(LPCTSTR host, UINT port) override;
    // Waits for at least one byte; 0 when the peer has closed the connection.
    int Receive(void* buffer, int length, int flags = 0) override;
    // Waits until every byte is sent.
    int Send(const void* buffer, int length, int flags = 0) override;

private:
    // Waits until the socket is ready for the poll events; FALSE with the sockets code set on failure.
    BOOL waitFor(short events);
};
