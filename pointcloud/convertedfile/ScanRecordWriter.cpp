#include "ScanRecordWriter.h"

namespace tvx {

ScanRecordWriter::ScanRecordWriter(ConvertedFileWriter& file, std::unique_ptr<tvxE57DataHeader> header)
    : m_file(file) {
    m_cloud.AddHeader(std::move(header));
}

void ScanRecordWriter::PointsRead(std::int64_t count) {
    m_readSinceWrite += count;
    if (m_readSinceWrite >= kIntermediateWritePoints) {
        m_file.WriteRecord(m_cloud);
        m_cloud.RemoveBlocks();
        m_readSinceWrite = 0;
    }
}

void ScanRecordWriter::Finish() {
    if (m_cloud.PointCount() != 0) {
        m_file.WriteRecord(m_cloud);
    }
}

} // namespace tvx
