// First object of a transport packet: the sender's listen address.
#pragma once

#include "pointcloud/records/tvxE57SocketAddress.h"

class tvxE57QuickHeader : public CObject {
    DECLARE_SERIAL(tvxE57QuickHeader)

public:
    tvxE57SocketAddress m_address;

    // BYTE 0, then the address's archive form; loading ignores the byte.
    void Serialize(CArchive& ar) override;
    virtual void CopyFrom(const tvxE57QuickHeader& other);
};
