/*
 * Archives the header as a version byte followed by the address, which adds a version byte of its
 * own.
 */
#include "pointcloud/records/tvxE57QuickHeader.h"

#include "pointcloud/records/Exchange.h"

void tvxE57QuickHeader::Serialize(CArchive& ar) {
    tvx::ExchangeVersion(ar, 0);
    m_address.Serialize(ar);
}

void tvxE57QuickHeader::CopyFrom(const tvxE57QuickHeader& other) {
    m_address.Set(other.m_address.m_host, other.m_address.m_port);
}
