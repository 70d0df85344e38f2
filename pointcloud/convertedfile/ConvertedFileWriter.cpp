/*
 * Schema and blocks go through the archive's buffer, but the final lead is patched in and an
 * unfinished record is cut off on the file itself, so the archive is flushed before a position is
 * taken or the length is set. Create must succeed before anything is written, since it makes the
 * archive. m_recordStart both marks a record as open and holds the offset to which EndRecord and
 * DiscardRecord go back.
 */
#include "pointcloud/convertedfile/ConvertedFileWriter.h"

#include "platform/mfc/CException.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace tvx {

// Members are destroyed in reverse order of declaration, so the archive goes while the file it
// writes to still exists.
ConvertedFileWriter::~ConvertedFileWriter() {
    try {
        DiscardRecord();
    } catch (const CException&) {
        // The file is closed below all the same; nothing more can be done for it here.
    }
}

bool ConvertedFileWriter::Create(const CString& path) {
    CFileException error(CFileException::none, 0, "");
    if (!m_file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &error)) {
        std::fprintf(stderr, "cannot create converted file %s: %s\n", path.GetString(),
                     std::strerror(error.m_lOsError));
        return false;
    }
    m_archive = std::make_unique<CArchive>(&m_file, CArchive::store);
    return true;
}

void ConvertedFileWriter::WriteSchema(tvxE57FileSchema& schema) {
    schema.Serialize(*m_archive);
}

std::vector<std::byte> ConvertedFileWriter::leadBytes(tvxE57PointCloud& lead, LONG blockCount) {
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        lead.StoreLead(ar, blockCount);
        ar.Close();
    }
    return memory.Detach();
}

void ConvertedFileWriter::BeginRecord(tvxE57PointCloud& lead) {
    const std::vector<std::byte> bytes = leadBytes(lead, 0);
    // Without this flush the position would leave out bytes still buffered, and EndRecord would
    // later write the lead over them.
    m_archive->Flush();
    m_recordStart = m_file.GetPosition();
    m_recordLeadSize = bytes.size();
    m_recordBlocks = 0;
    m_archive->Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

void ConvertedFileWriter::WriteBlock(tvxE57PointBlock& block) {
    block.Serialize(*m_archive);
    ++m_recordBlocks;
}

void ConvertedFileWriter::EndRecord(tvxE57PointCloud& lead) {
    const std::vector<std::byte> bytes = leadBytes(lead, m_recordBlocks);
    if (bytes.size() != m_recordLeadSize) {
        // Only counts may change while a record is written; anything else would shift its blocks.
        throw std::logic_error("the data header of a record changed its size while the record was written");
    }
    m_archive->Flush();
    const ULONGLONG end = m_file.GetPosition();
    m_file.Seek(static_cast<LONGLONG>(*m_recordStart), CFile::begin);
    m_file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // The next record is appended at the current position, which the patch has left just behind
    // the lead.
    m_file.Seek(static_cast<LONGLONG>(end), CFile::begin);
    m_file.Flush();
    m_recordStart.reset();
}

void ConvertedFileWriter::DiscardRecord() {
    if (!m_recordStart) {
        return;
    }
    const ULONGLONG start = *m_recordStart;
    m_recordStart.reset();
    // Blocks still buffered must reach the file before the cut, or a later flush would write them
    // after it.
    m_archive->Flush();
    m_file.SetLength(start);
    m_file.Seek(static_cast<LONGLONG>(start), CFile::begin);
}

void ConvertedFileWriter::Close() {
    DiscardRecord();
    if (m_archive) {
        m_archive->Close();
        m_archive.reset();
    }
    m_file.Close();
}

} // namespace tvx
