#include "ConvertedFileWriter.h"

#include "CException.h"

#include <cstdio>
#include <cstring>

namespace tvx {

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

void ConvertedFileWriter::WriteRecord(tvxE57PointCloud& cloud) {
    cloud.Serialize(*m_archive);
    m_archive->Flush();
    m_file.Flush();
}

void ConvertedFileWriter::Close() {
    if (m_archive) {
        m_archive->Close();
        m_archive.reset();
    }
    m_file.Close();
}

} // namespace tvx
