// One IPv4 address as four octets, first to fourth. Archive record: BYTE version (0 written; any
// version loads), then the four octets.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

class IPAddressField : public CObject {
    DECLARE_SERIAL(IPAddressField)
public:
    void Serialize(CArchive& ar) override;
    void AssertValid() const {}
    void Dump() const {}
    void Copy(const IPAddressField& other);
    // "%d.%d.%d.%d" of the octets in order.
    CString GetDottedText() const;

    BYTE m_octet1 = 0;
    BYTE m_octet2 = 0;
    BYTE m_octet3 = 0;
    BYTE m_octet4 = 0;
};
