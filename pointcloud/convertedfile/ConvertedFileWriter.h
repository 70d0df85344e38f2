// Writes a converted point-cloud file: the file schema, then point-cloud records, with no object
// framing. A record is streamed: its lead (version, counts, headers) with a provisional block
// count, then its blocks as they fill; ending it writes the lead again with the real count and puts
// everything on the disk before the next record starts. A record that is not ended (an error) is
// cut off again, so the file only ever holds complete records.
#pragma once

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "pointcloud/records/tvxE57FileSchema.h"
#include "pointcloud/records/tvxE57PointBlock.h"
#include "pointcloud/records/tvxE57PointCloud.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace tvx {

class ConvertedFileWriter {
public:
    ConvertedFileWriter() = default;
    ConvertedFileWriter(const ConvertedFileWriter&) = delete;
    ConvertedFileWriter& operator=(const ConvertedFileWriter&) = delete;
    // A writer destroyed without Close (a conversion ended by an error) cuts off an unfinished
    // record and flushes the rest.
    ~ConvertedFileWriter();

    // Creates or truncates the file (a path as the system writes it). When it cannot be opened
    // nothing is written and false is returned; one line on standard error names the path and
    // the system's reason.
    bool Create(const CString& path);

    void WriteSchema(tvxE57FileSchema& schema);

    // Starts a record whose lead is the cloud's (its headers; its own blocks are not written).
    void BeginRecord(tvxE57PointCloud& lead);
    void WriteBlock(tvxE57PointBlock& block);
    // Rewrites the lead with the number of blocks written, then the archive's buffer and the
    // file's own buffers go to the disk.
    void EndRecord(tvxE57PointCloud& lead);
    // Cuts the file back to where the unfinished record began (nothing when none is open).
    void DiscardRecord();
    bool RecordOpen() const { return m_recordStart.has_value(); }

    void Close();

private:
    static std::vector<std::byte> leadBytes(tvxE57PointCloud& lead, LONG blockCount);

    CFile m_file;
    std::unique_ptr<CArchive> m_archive;
    std::optional<ULONGLONG> m_recordStart;
    std::size_t m_recordLeadSize = 0;
    LONG m_recordBlocks = 0;
};

} // namespace tvx
