#include "pointcloud/transport/tvxE57QuickSockListen.h"

#include "pointcloud/transport/tvxE57QuickSock.h"

void tvxE57QuickSockListen::OnAccept(int error) {
    CSocket connection;
    if (error != 0 || !Accept(connection)) {
        return;
    }
    // The connection's destructor closes it on every way out.
    m_owner.ReceivePacket(connection);
}
