/*
 * Moves bytes to and from a file descriptor or a growable memory buffer through one interface. On
 * disk, Open sets m_fd and the other calls work on it until Close; failing system calls raise a
 * CFileException with errno and the path, but a failed ::open makes Open return FALSE. In memory,
 * m_position is the next byte to read or write and may lie beyond the end of m_bytes.
 */
#include "platform/mfc/CFile.h"

#include "platform/mfc/CException.h"
#include "platform/win32/DrivePath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFile::~CFile() {
    // An error from closing is dropped here, as a destructor must not throw; call Close first to
    // learn of it.
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

BOOL CFile::Open(const char* path, UINT flags, CFileException* error) {
    // A file still open is closed first, and that step can throw.
    Close();
    int oflags = O_CLOEXEC;
    // The low two bits choose the access; the share flags have no effect here. modeCreate |
    // modeWrite is 0x1001, which gives O_WRONLY, O_CREAT and O_TRUNC.
    switch (flags & 0x3) {
    case modeWrite:
        oflags |= O_WRONLY;
        break;
    case modeReadWrite:
        oflags |= O_RDWR;
        break;
    default:
        oflags |= O_RDONLY;
        break;
    }
    if ((flags & modeCreate) != 0) {
        oflags |= O_CREAT;
        if ((flags & modeNoTruncate) == 0) {
            oflags |= O_TRUNC;
        }
    }
    const std::string local = tvx::MapToLocalPath(path);
    const int fd = ::open(local.c_str(), oflags, 0644);
    if (fd < 0) {
        if (error != nullptr) {
            *error = CFileException(CFileException::CauseFromErrno(errno), errno, path);
        }
        return FALSE;
    }
    m_fd = fd;
    m_path = path;
    return TRUE;
}

void CFile::throwOsError(int error) const {
    throw CFileException(CFileException::CauseFromErrno(error), error, m_path.str());
}

UINT CFile::Read(void* buffer, UINT count) {
    auto* out = static_cast<char*>(buffer);
    UINT done = 0;
    // One ::read may deliver less than was asked, so the loop runs until count is reached or 0
    // marks the end. With count 100 and 60 bytes left it returns 60. A call interrupted by a
    // signal is repeated.
    while (done < count) {
        const ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throwOsError(errno);
        }
        if (n == 0) {
            break;
        }
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count) {
    const auto* in = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        // A partial write is continued from where it stopped. When a later step fails, the bytes
        // already written stay in the file.
        const ssize_t n = ::write(m_fd, in + done, count - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throwOsError(errno);
        }
        done += static_cast<UINT>(n);
    }
}

void CFile::Flush() {
    // EINVAL is ignored because it means the descriptor, a pipe for instance, does not support
    // syncing.
    if (m_fd >= 0 && ::fdatasync(m_fd) != 0 && errno != EINVAL) {
        throwOsError(errno);
    }
}

void CFile::Close() {
    if (m_fd >= 0) {
        const int fd = m_fd;
        // Cleared before ::close so that the descriptor is not closed a second time by the
        // destructor, even when the error below is thrown.
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR) {
            throwOsError(errno);
        }
    }
}

ULONGLONG CFile::GetLength() const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        throwOsError(errno);
    }
    return static_cast<ULONGLONG>(st.st_size);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    const int whence = from == end ? SEEK_END : from == current ? SEEK_CUR : SEEK_SET;
    const off_t position = ::lseek(m_fd, offset, whence);
    if (position < 0) {
        throwOsError(errno);
    }
    return static_cast<ULONGLONG>(position);
}

void CFile::SetLength(ULONGLONG length) {
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) {
        throwOsError(errno);
    }
}

UINT CMemFile::Read(void* buffer, UINT count) {
    // The inner minimum keeps the subtraction from wrapping when the position is past the end:
    // with 10 bytes and position 12, 10 - 10 leaves 0 to read.
    const std::size_t n = std::min<std::size_t>(count, m_bytes.size() - std::min(m_position, m_bytes.size()));
    if (n != 0) {
        std::memcpy(buffer, m_bytes.data() + m_position, n);
    }
    m_position += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
    const auto* bytes = static_cast<const std::byte*>(buffer);
    if (m_position == m_bytes.size()) { // appending: the bytes go in without zeroing the room first
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
        m_position += count;
        return;
    }
    // With 10 bytes, position 12 and count 4 the buffer grows to 16, and the skipped bytes 10 and
    // 11 become zero.
    if (m_position + count > m_bytes.size()) {
        m_bytes.resize(m_position + count);
    }
    if (count != 0) {
        std::memcpy(m_bytes.data() + m_position, bytes, count);
    }
    m_position += count;
}

void CMemFile::SetLength(ULONGLONG length) {
    m_bytes.resize(static_cast<std::size_t>(length));
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
    const LONGLONG base = from == end       ? static_cast<LONGLONG>(m_bytes.size())
                          : from == current ? static_cast<LONGLONG>(m_position)
                                            : 0;
    // A target before the start is refused and the position stays as it was; one past the end is
    // accepted.
    if (base + offset < 0) {
        throw CFileException(CFileException::badSeek, EINVAL, "");
    }
    m_position = static_cast<std::size_t>(base + offset);
    return m_position;
}

std::vector<std::byte> CMemFile::Detach() {
    m_position = 0;
    return std::exchange(m_bytes, {});
}
