#include "ReaderHeartbeat.h"

#include "ReaderHostLink.h"

namespace tvx {

void ReaderHeartbeat::OnClose(int) {
    m_link.Disconnect();
}

} // namespace tvx
