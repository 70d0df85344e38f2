// The heartbeat connection of a reader program to the host: nothing travels on it; its closing by
// the host ends the program's work.
#pragma once

#include "platform/mfc/CSocket.h"

namespace tvx {

class ReaderHostLink;

class ReaderHeartbeat : public CSocket {
public:
    explicit ReaderHeartbeat(ReaderHostLink& link) : m_link(link) {}

    // Disconnects the link; this socket outlives the call (the link keeps it until it is deleted).
    void OnClose(int error) override;

private:
    ReaderHostLink& m_link;
};

} // namespace tvx
