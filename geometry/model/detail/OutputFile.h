// The file SaveDXF creates: opened exclusively, written from the start, replacing an existing file.
#pragma once

#include "geometry/model/IByteWriter.h"
#include "geometry/system/kernel/CFile.h"
#include "platform/win32/WinTypes.h"

namespace Geometry::Model::detail {

class OutputFile final : public IByteWriter {
public:
    // Creates or truncates the file at a path as the system writes it (drive letters mapped).
    [[nodiscard]] bool create(const WCHAR* path);
    BOOL Write(const void* data, DWORD size) override;
    // FALSE when the system reported an error on closing.
    [[nodiscard]] bool close();

private:
    System::Kernel::CFile m_file;
};

} // namespace Geometry::Model::detail
