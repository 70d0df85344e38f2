/*
 * Copies the file request field by field and archives it in a versioned form, where the version
 * byte decides how many of the options follow.
 */
#include "pointcloud/records/tvxE57FileNames.h"

#include "pointcloud/records/Exchange.h"

void tvxE57FileNames::CopyTo(tvxE57FileNames& other) const {
    other.m_sourcePath = m_sourcePath;
    other.m_outputPath = m_outputPath;
    other.m_options = m_options;
}

void tvxE57FileNames::Serialize(CArchive& ar) {
    const BYTE version = tvx::ExchangeVersion(ar, kVersion);
    tvx::Exchange(ar, m_sourcePath, m_outputPath, m_options[0], m_options[1], m_options[2]);
    for (int option = 4; option <= 6; ++option) {
        // A version 1 stream passes this only for option 4 (1 >= 1), so options 5 and 6 keep the
        // values they had before loading.
        if (version >= option - 3) {
            tvx::Exchange(ar, m_options[option - 1]);
        }
    }
}
