/*
 * Archives host and port through one call that serves both storing and loading.
 */
#include "pointcloud/records/tvxE57SocketAddress.h"

#include "pointcloud/records/Exchange.h"

void tvxE57SocketAddress::Serialize(CArchive& ar) {
    tvx::ExchangeVersion(ar, 0);
    tvx::Exchange(ar, m_host, m_port);
}
