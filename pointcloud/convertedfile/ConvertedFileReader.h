// Reads a converted point-cloud file record by record: the schema first, then point clouds until
// the end of the file. Malformed content raises CArchiveException.
#pragma once

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "pointcloud/records/tvxE57FileSchema.h"
#include "pointcloud/records/tvxE57PointCloud.h"

namespace tvx {

class ConvertedFileReader {
public:
    explicit ConvertedFileReader(CFile& file);

    void ReadSchema(tvxE57FileSchema& schema);
    // Replaces the cloud's contents with the next record; false at the end of the file.
    bool ReadRecord(tvxE57PointCloud& cloud);

private:
    CArchive m_archive;
};

} // namespace tvx
