/*
 * Stores and loads the five fields through one call, so both directions share the same order.
 */
#include "pointcloud/records/tvxE57FileSchema.h"

#include "pointcloud/records/Exchange.h"

void tvxE57FileSchema::Serialize(CArchive& ar) {
    tvx::Exchange(ar, m_reserved, m_formatName, m_sourceFormat, m_sourceMajorVersion, m_sourceMinorVersion);
}
