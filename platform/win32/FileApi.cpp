/*
 * Implements the file calls on POSIX descriptors. CreateFileW maps the path, tests the request
 * against the opens already recorded for that file, and puts a FileObject into the handle table;
 * the calls that take a handle find that object again and use its descriptor. The record of an
 * open lasts as long as its FileObject, whose destructor removes it. Sharing is therefore enforced
 * among the opens of this process, not against other processes.
 */
#include "platform/win32/DrivePath.h"
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinBase.h"
#include "platform/win32/detail/HandleTable.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using FileKey = std::pair<dev_t, ino_t>;

struct OpenRecord {
    DWORD access = 0;
    DWORD share = 0;
};

// The opens of every file of this process, for the sharing rules.
struct ShareTable {
    std::mutex mutex;
    // Keyed by device and inode, so two paths that lead to the same file share one list. The
    // pointer only identifies the FileObject that owns a record and is not followed.
    std::map<FileKey, std::vector<std::pair<const void*, OpenRecord>>> opens;
};

ShareTable& shares() {
    static ShareTable instance;
    return instance;
}

// The test runs both ways: the new access must be allowed by the existing share, and the existing
// access by the new share. If a file is open for writing with FILE_SHARE_READ, a reader that
// offers only FILE_SHARE_READ still conflicts, because it does not tolerate the writer.
bool conflicts(const OpenRecord& existing, DWORD access, DWORD share) {
    const auto wants = [](DWORD a, DWORD right) { return (a & right) != 0; };
    return (wants(access, GENERIC_READ) && !wants(existing.share, FILE_SHARE_READ)) ||
           (wants(access, GENERIC_WRITE) && !wants(existing.share, FILE_SHARE_WRITE)) ||
           (wants(existing.access, GENERIC_READ) && !wants(share, FILE_SHARE_READ)) ||
           (wants(existing.access, GENERIC_WRITE) && !wants(share, FILE_SHARE_WRITE));
}

class FileObject : public tvx::detail::KernelObject {
public:
    // Takes over the descriptor, which the destructor closes. The share record is not made here;
    // CreateFileW adds it.
    FileObject(int fd, DWORD access, FileKey key) : m_fd(fd), m_access(access), m_key(key) {}
    ~FileObject() override {
        {
            // The record goes before the descriptor is closed. While the descriptor is open the
            // inode cannot be reused, so a stale record can never be applied to a new file that
            // got the same number.
            std::lock_guard lock(shares().mutex);
            auto& list = shares().opens[m_key];
            std::erase_if(list, [this](const auto& entry) { return entry.first == this; });
            if (list.empty()) {
                shares().opens.erase(m_key);
            }
        }
        ::close(m_fd);
    }
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    int fd() const { return m_fd; }
    bool mayRead() const { return (m_access & GENERIC_READ) != 0; }
    bool mayWrite() const { return (m_access & GENERIC_WRITE) != 0; }

private:
    int m_fd;
    DWORD m_access;
    FileKey m_key;
};

// A name without a slash lies in the current folder, and one whose only slash is the first
// character lies in the root; both parents are taken to exist without a look.
bool parentExists(const std::string& local) {
    const std::size_t slash = local.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
        return true;
    }
    struct stat st {};
    return ::stat(local.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Tells a missing file from a missing folder: for /a/b.txt the answer is ERROR_FILE_NOT_FOUND if
// /a is a folder, otherwise ERROR_PATH_NOT_FOUND.
DWORD missingError(const std::string& local) {
    return parentExists(local) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

} // namespace

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES*, DWORD disposition,
                   DWORD, HANDLE) {
    if (path == nullptr || disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string local = tvx::MapToLocalPath(tvx::Utf16ToUtf8(path));
    struct stat st {};
    const bool exists = ::stat(local.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // This gives the precise error in the usual case; O_EXCL below still refuses a file that
    // appears between this check and the open.
    if (exists && disposition == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    }
    if (!exists && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING)) {
        SetLastError(missingError(local));
        return INVALID_HANDLE_VALUE;
    }
    // Held from the check until the new open is recorded, or two threads could both pass and then
    // conflict. No FileObject may be destroyed while it is held, since the destructor locks the
    // same mutex.
    std::lock_guard lock(shares().mutex);
    if (exists) {
        for (const auto& [owner, record] : shares().opens[FileKey{st.st_dev, st.st_ino}]) {
            if (conflicts(record, access, shareMode)) {
                SetLastError(ERROR_SHARING_VIOLATION);
                return INVALID_HANDLE_VALUE;
            }
        }
    }
    const bool reads = (access & GENERIC_READ) != 0;
    const bool writes = (access & GENERIC_WRITE) != 0;
    // A request with neither right still gets a read-only descriptor, but ReadFile and WriteFile
    // refuse it by the recorded access. Such a handle can still be used for the size and the
    // position.
    int flags = O_CLOEXEC | (reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY);
    if (disposition == CREATE_NEW) {
        flags |= O_CREAT | O_EXCL;
    } else if (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) {
        flags |= O_CREAT;
    }
    // O_TRUNC empties the file at the moment of opening, so the sharing check has to come first; a
    // refused call must not destroy the contents.
    if (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) {
        flags |= O_TRUNC;
    }
    const int fd = ::open(local.c_str(), flags, 0644);
    if (fd < 0) {
        // ENOENT is possible even when creating, if the folder is missing, so it is resolved into
        // the file or path error.
        SetLastError(errno == ENOENT ? missingError(local) : tvx::ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    // Asked again from the descriptor, because a file just created had no inode at the first stat.
    struct stat opened {};
    ::fstat(fd, &opened);
    const FileKey key{opened.st_dev, opened.st_ino};
    auto file = std::make_shared<FileObject>(fd, access, key);
    shares().opens[key].emplace_back(file.get(), OpenRecord{access, shareMode});
    // Creating over an existing file succeeds and says so, as on the platform.
    SetLastError(exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                        : ERROR_SUCCESS);
    // Kept across Add, so that the caller sees the outcome of the open whatever Add leaves as the
    // last error.
    const DWORD error = GetLastError();
    const HANDLE handle = tvx::detail::HandleTable::Add(std::move(file));
    SetLastError(error);
    return handle;
}

// Reads until count is reached or the file ends, and the end is not an error: asking for 100 bytes
// with 30 left returns TRUE and 30, and the next call returns TRUE and 0.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, DWORD* read, OVERLAPPED*) {
    if (read != nullptr) {
        *read = 0;
    }
    const auto object = tvx::detail::HandleTable::FindAs<FileObject>(file);
    if (object == nullptr) {
        return FALSE;
    }
    if (!object->mayRead()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    auto* out = static_cast<char*>(buffer);
    DWORD done = 0;
    while (done < count) {
        const ssize_t n = ::read(object->fd(), out + done, count - done);
        // A signal that interrupts the call before any data arrived is no failure; the same piece
        // is tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            tvx::SetLastErrorFromErrno(errno);
            return FALSE;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<DWORD>(n);
    }
    if (read != nullptr) {
        *read = done;
    }
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, DWORD* written, OVERLAPPED*) {
    if (written != nullptr) {
        *written = 0;
    }
    const auto object = tvx::detail::HandleTable::FindAs<FileObject>(file);
    if (object == nullptr) {
        return FALSE;
    }
    if (!object->mayWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const auto* in = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < count) {
        // write may accept fewer bytes than offered, so the loop goes on from done until all are
        // taken.
        const ssize_t n = ::write(object->fd(), in + done, count - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            tvx::SetLastErrorFromErrno(errno);
            // Bytes written before the failure stay in the file, so their number is reported along
            // with FALSE.
            if (written != nullptr) {
                *written = done;
            }
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (written != nullptr) {
        *written = done;
    }
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method) {
    const auto object = tvx::detail::HandleTable::FindAs<FileObject>(file);
    if (object == nullptr) {
        return FALSE;
    }
    // -1 marks an unknown method; it cannot be mistaken for a SEEK value, as those are not
    // negative.
    const int whence = method == FILE_BEGIN     ? SEEK_SET
                       : method == FILE_CURRENT ? SEEK_CUR
                       : method == FILE_END     ? SEEK_END
                                                : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const off_t position = ::lseek(object->fd(), static_cast<off_t>(distance.QuadPart), whence);
    if (position < 0) {
        // The method has been checked, so EINVAL is taken as a target before the start of the
        // file, such as 10 back from the end of a 4-byte file.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : tvx::ErrorFromErrno(errno));
        return FALSE;
    }
    if (newPosition != nullptr) {
        newPosition->QuadPart = position;
    }
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
    const auto object = tvx::detail::HandleTable::FindAs<FileObject>(file);
    if (object == nullptr || size == nullptr) {
        return FALSE;
    }
    // Measured through the descriptor, so the position stays where it was and the path is not
    // needed.
    struct stat st {};
    if (::fstat(object->fd(), &st) != 0) {
        tvx::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    size->QuadPart = st.st_size;
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string local = tvx::MapToLocalPath(tvx::Utf16ToUtf8(path));
    // unlink removes the name only; handles already open on the file keep working until they are
    // closed.
    if (::unlink(local.c_str()) != 0) {
        SetLastError(errno == ENOENT ? missingError(local) : tvx::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
