/*
 * ReadSchema and ReadRecord share one loading archive and nothing repositions it, so the schema
 * must be read once, before the first record.
 */
#include "pointcloud/convertedfile/ConvertedFileReader.h"

namespace tvx {

ConvertedFileReader::ConvertedFileReader(CFile& file) : m_archive(&file, CArchive::load) {}

void ConvertedFileReader::ReadSchema(tvxE57FileSchema& schema) {
    schema.Serialize(m_archive);
}

bool ConvertedFileReader::ReadRecord(tvxE57PointCloud& cloud) {
    if (m_archive.AtEnd()) {
        return false;
    }
    cloud.Serialize(m_archive);
    return true;
}

} // namespace tvx
