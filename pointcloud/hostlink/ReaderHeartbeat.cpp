/*
 * Passes the host's closing on to the link, whatever the error code.
 */
#include "pointcloud/hostlink/ReaderHeartbeat.h"

#include "pointcloud/hostlink/ReaderHostLink.h"

namespace tvx {

void ReaderHeartbeat::OnClose(int) {
    m_link.Disconnect();
}

} // namespace tvx
