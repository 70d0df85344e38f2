/*
 * A record is opened as late as possible, by the first block that has to leave memory or by
 * endRecord, so a scan that stores no point and stays below the threshold writes nothing.
 */
#include "pointcloud/convertedfile/ScanRecordWriter.h"

#include "platform/mfc/CException.h"

namespace tvx {

ScanRecordWriter::ScanRecordWriter(ConvertedFileWriter& file, std::unique_ptr<tvxE57DataHeader> header)
    : m_file(file) {
    m_lead.AddHeader(std::move(header));
}

ScanRecordWriter::~ScanRecordWriter() {
    try {
        m_file.DiscardRecord();
    } catch (const CException&) {
        // The writer cuts the record off again when it is closed or destroyed.
    }
}

void ScanRecordWriter::writeBlock() {
    if (!m_file.RecordOpen()) {
        m_file.BeginRecord(m_lead);
    }
    m_file.WriteBlock(m_block);
    m_block.m_points.clear();
}

void ScanRecordWriter::endRecord() {
    if (m_block.Count() != 0) {
        writeBlock();
    } else if (!m_file.RecordOpen()) {
        // Reached from PointsRead when the threshold falls with no point stored: the record then
        // has its header and no blocks.
        m_file.BeginRecord(m_lead);
    }
    m_file.EndRecord(m_lead);
}

void ScanRecordWriter::PointsRead(std::int64_t count) {
    m_readSinceWrite += count;
    if (m_readSinceWrite >= kIntermediateWritePoints) {
        endRecord();
        // Any excess is dropped: after 15,000,000 the count restarts at 0, not 5,000,000.
        m_readSinceWrite = 0;
    }
}

void ScanRecordWriter::Finish() {
    if (m_file.RecordOpen() || m_block.Count() != 0) {
        endRecord();
    }
}

} // namespace tvx
