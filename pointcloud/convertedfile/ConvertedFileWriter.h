// Writes a converted point-cloud file: the file schema, then point-cloud records, with no object
// framing. Each record reaches the disk before the next one starts.
#pragma once

#include "CArchive.h"
#include "CFile.h"
#include "tvxE57FileSchema.h"
#include "tvxE57PointCloud.h"

#include <memory>

namespace tvx {

class ConvertedFileWriter {
public:
    ConvertedFileWriter() = default;
    ConvertedFileWriter(const ConvertedFileWriter&) = delete;
    ConvertedFileWriter& operator=(const ConvertedFileWriter&) = delete;
    // A writer destroyed without Close (a conversion ended by an error) flushes what it holds.
    ~ConvertedFileWriter() = default;

    // Creates or truncates the file (a path as the system writes it). When it cannot be opened
    // nothing is written and false is returned; one line on standard error names the path and
    // the system's reason.
    bool Create(const CString& path);

    void WriteSchema(tvxE57FileSchema& schema);
    // The record, then the archive's buffer, then the file's own buffers to the disk.
    void WriteRecord(tvxE57PointCloud& cloud);
    void Close();

private:
    CFile m_file;
    std::unique_ptr<CArchive> m_archive;
};

} // namespace tvx
