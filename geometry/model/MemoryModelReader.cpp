/*
 * Loads the whole file into one string, then hands it to the derived reader's ReadBytes, so a
 * parser never sees a partly read file; failures come back as FALSE instead of exceptions.
 */
#include "geometry/model/MemoryModelReader.h"

#include "platform/win32/DrivePath.h"
#include "platform/win32/TextConversion.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace Geometry::Model {

BOOL MemoryModelReader::Read(const WCHAR* path, IObject3D& object) const noexcept {
    try {
        std::string bytes;
        if (!ReadWholeFile(path, bytes)) {
            return FALSE;
        }
        // Parse errors leave ReadBytes as exceptions and end in the handler below, as does a
        // failed allocation while loading, because Read is noexcept.
        ReadBytes(bytes, object);
        return TRUE;
    } catch (const std::exception&) {
        return FALSE;
    }
}

bool ReadWholeFile(const WCHAR* path, std::string& bytes) {
    if (path == nullptr) {
        return false;
    }
    const std::string local = tvx::MapToLocalPath(tvx::Utf16ToUtf8(path));
    const int fd = ::open(local.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Grows with what is really there; no size the file system reports is trusted.
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    bytes.clear();
    bool good = true;
    for (;;) {
        const std::size_t used = bytes.size();
        bytes.resize(used + kChunk);
        const ssize_t n = ::read(fd, bytes.data() + used, kChunk);
        if (n < 0 && errno == EINTR) {
            bytes.resize(used);
            continue;
        }
        // Cuts the string back to the bytes that arrived: a file of 1.5 MiB may give 1 MiB, then
        // 0.5 MiB, then 0, which ends the loop with good still true.
        bytes.resize(used + static_cast<std::size_t>(n > 0 ? n : 0));
        if (n <= 0) {
            good = n == 0;
            break;
        }
    }
    ::close(fd);
    return good;
}

} // namespace Geometry::Model
