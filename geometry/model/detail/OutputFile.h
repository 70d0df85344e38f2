// The file SaveDXF creates: written from the start, replacing an existing file.
#pragma once

#include "WinTypes.h"
#include "model/IByteWriter.h"

namespace Geometry::Model::detail {

class OutputFile final : public IByteWriter {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Creates or truncates the file at a path as the system writes it (drive letters mapped).
    [[nodiscard]] bool create(const WCHAR* path);
    BOOL Write(const void* data, DWORD size) override;
    // FALSE when the system reported an error on closing.
    [[nodiscard]] bool close();

private:
    int m_fd = -1;
};

} // namespace Geometry::Model::detail
