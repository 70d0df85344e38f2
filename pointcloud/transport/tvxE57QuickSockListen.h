// The listen socket of a tvxE57QuickSock: each accepted connection carries one packet.
#pragma once

#include "platform/mfc/CSocket.h"

class tvxE57QuickSock;

class tvxE57QuickSockListen : public CSocket {
public:
    explicit tvxE57QuickSockListen(tvxE57QuickSock& owner) : m_owner(owner) {}

    // Accepts the connection, hands it to the owner's ReceivePacket and closes it afterwards, also
    // when receiving raises an error (which goes on to the framework's handler).
    void OnAccept(int error) override;

private:
    tvxE57QuickSock& m_owner;
};
