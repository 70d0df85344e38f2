// An open file that a writer fills from its current position.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Geometry::Model {

class IByteWriter {
public:
    // Writes all size bytes; FALSE when that failed (the file then ends after the last complete write).
    virtual BOOL Write(const void* data, DWORD size) = 0;

protected:
    ~IByteWriter() = default;
};

} // namespace Geometry::Model
