/*
 * Archives the group's value and count, then only as many records as the count says.
 */
#include "pointcloud/records/tvxE57PointGroup.h"

#include "pointcloud/records/Exchange.h"

#include <string>

void tvxE57PointGroup::Serialize(CArchive& ar) {
    tvx::ExchangeVersion(ar, 0);
    LONG count = m_count;
    tvx::Exchange(ar, m_value, count);
    // Checked before m_count changes or a record is touched, because the array has 5,000 slots:
    // 5,000 passes, 5,001 throws.
    if (count < 0 || count > kCapacity) {
        throw CArchiveException(CArchiveException::genericException,
                                "point group count " + std::to_string(count) + " outside 0..5000");
    }
    m_count = count;
    for (LONG i = 0; i < count; ++i) {
        (*m_records)[i].Serialize(ar);
    }
}
