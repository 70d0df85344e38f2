#include "tvxE57FileSchema.h"

#include "Exchange.h"

void tvxE57FileSchema::Serialize(CArchive& ar) {
    tvx::Exchange(ar, m_reserved, m_formatName, m_sourceFormat, m_sourceMajorVersion, m_sourceMinorVersion);
}
