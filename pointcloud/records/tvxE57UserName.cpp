/*
 * Archives the name behind a version byte whose returned value is not used.
 */
#include "pointcloud/records/tvxE57UserName.h"

#include "pointcloud/records/Exchange.h"

void tvxE57UserName::Serialize(CArchive& ar) {
    tvx::ExchangeVersion(ar, 0);
    tvx::Exchange(ar, m_name);
}
