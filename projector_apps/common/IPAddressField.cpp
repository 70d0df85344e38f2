/*
 * Stores and loads four address octets as single bytes, copies them between objects and formats
 * them as dotted text.
 */
#include "projector_apps/common/IPAddressField.h"

#include "platform/mfc/CArchive.h"

IMPLEMENT_SERIAL(IPAddressField, CObject, 0)

void IPAddressField::Serialize(CArchive& ar) {
    // One list serves both directions, so writing and reading cannot differ in octet order.
    BYTE* const octets[] = {&m_octet1, &m_octet2, &m_octet3, &m_octet4};
    if (ar.IsStoring()) {
        ar << BYTE{0};
        for (const BYTE* octet : octets) {
            ar << *octet;
        }
        return;
    }
    BYTE version = 0;
    ar >> version; // any version loads
    for (BYTE* octet : octets) {
        ar >> *octet;
    }
}

void IPAddressField::Copy(const IPAddressField& other) {
    m_octet1 = other.m_octet1;
    m_octet2 = other.m_octet2;
    m_octet3 = other.m_octet3;
    m_octet4 = other.m_octet4;
}

CString IPAddressField::GetDottedText() const {
    CString text;
    // Octets 10, 0, 0 and 7 give 10.0.0.7.
    text.Format("%d.%d.%d.%d", m_octet1, m_octet2, m_octet3, m_octet4);
    return text;
}
