#include "model/detail/OutputFile.h"

#include "DrivePath.h"
#include "TextConversion.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace Geometry::Model::detail {

OutputFile::~OutputFile() {
    (void)close();
}

bool OutputFile::create(const WCHAR* path) {
    const std::string local = tvx::MapToLocalPath(tvx::Utf16ToUtf8(path));
    m_fd = ::open(local.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return m_fd >= 0;
}

BOOL OutputFile::Write(const void* data, DWORD size) {
    const auto* bytes = static_cast<const char*>(data);
    DWORD done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    return TRUE;
}

bool OutputFile::close() {
    if (m_fd < 0) {
        return true;
    }
    const int result = ::close(m_fd);
    m_fd = -1;
    return result == 0;
}

} // namespace Geometry::Model::detail
