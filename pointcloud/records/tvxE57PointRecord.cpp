/*
 * Archives the record's own numbers first, then lets the point handle its 28 bytes.
 */
#include "pointcloud/records/tvxE57PointRecord.h"

#include "pointcloud/records/Exchange.h"

void tvxE57PointRecord::Serialize(CArchive& ar) {
    tvx::Exchange(ar, value, factors[0], factors[1], factors[2], factors[3]);
    point.Serialize(ar);
}
