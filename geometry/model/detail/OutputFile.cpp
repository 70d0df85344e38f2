/*
 * Passes each call on to one CFile; CREATE_ALWAYS is what empties an existing file before the
 * first Write.
 */
#include "geometry/model/detail/OutputFile.h"

#include "platform/win32/WinBase.h"

namespace Geometry::Model::detail {

bool OutputFile::create(const WCHAR* path) {
    return m_file.Open(path, GENERIC_WRITE, CREATE_ALWAYS) != FALSE;
}

BOOL OutputFile::Write(const void* data, DWORD size) {
    return m_file.Write(data, size);
}

bool OutputFile::close() {
    return m_file.Close() != FALSE;
}

} // namespace Geometry::Model::detail
