// A host name and port.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

class tvxE57SocketAddress : public CObject {
    DECLARE_SERIAL(tvxE57SocketAddress)

public:
    CString m_host;
    LONG m_port = 0;

    void Set(const CString& host, LONG port) {
        m_host = host;
        m_port = port;
    }

    // BYTE 0, host, port; loading ignores the byte.
    void Serialize(CArchive& ar) override;
};
