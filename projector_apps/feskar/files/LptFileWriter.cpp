/*
 * Writes a complete file image to disk and reports which path took it. WriteLptFile tries up to
 * three ways in turn: a temporary file renamed over the target, the existing target overwritten in
 * place, and a renamed file under the base name alone. Each failed step goes through Failed, which
 * turns errno into the thread's last error that ShowFailure then displays.
 */
#include "projector_apps/feskar/files/LptFileWriter.h"

#include "platform/hostlink/LastErrorString.h"
#include "platform/mfc/Afx.h"
#include "platform/rudave/StringHelper.h"
#include "platform/win32/DrivePath.h"
#include "platform/win32/LastError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <string>
#include <unistd.h>

namespace feskar {
namespace {

// Sets the thread's last error from errno and returns false.
bool Failed() {
    // Reads errno as it stands, so cleanup that could change errno has to save and restore it
    // before calling this.
    tvx::SetLastErrorFromErrno(errno);
    return false;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered. If 4096 of 10000 are taken, the next round
        // starts at offset 4096.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool CloseKeepingErrno(int fd) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return false;
}

// The file written beside the target under a name of its own, then renamed over it.
bool WriteByRename(const std::string& target, const std::string& bytes) {
    // The process id keeps two processes from sharing a temporary file, and the same folder keeps
    // the rename within one directory.
    const std::string temporary = target + ".~" + std::to_string(::getpid()) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Failed();
    }
    // The data is flushed before the rename, so the target name is not given to contents still
    // waiting to be written.
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        CloseKeepingErrno(fd);
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        return Failed();
    }
    if (::close(fd) != 0 || std::rename(temporary.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        return Failed();
    }
    return true;
}

bool WriteInPlace(const std::string& target, const std::string& bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return Failed();
    }
    // The file is opened without truncation, so a shorter text leaves an old tail behind: 500
    // bytes over 800 need the cut to 500.
    if (!WriteAll(fd, bytes) || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        CloseKeepingErrno(fd);
        return Failed();
    }
    if (::close(fd) != 0) {
        return Failed();
    }
    return true;
}

void ShowFailure() {
    const CString text = GetLastErrorString();
    if (!text.IsEmpty()) {
        AfxMessageBox(text, MB_ICONERROR);
    }
}

} // namespace

std::optional<std::string> WriteLptFile(const CString& path, const std::string& bytes,
                                        WriteFailures failures) {
    const std::string target = tvx::MapToLocalPath(path.GetString());
    const std::string fallback = tvx::MapToLocalPath(StringHelper::ExtractBasenameFromPath(path).GetString());
    struct Try {
        bool (*write)(const std::string& path, const std::string& bytes);
        const std::string& path;
    };
    const Try tries[] = {{WriteByRename, target}, {WriteInPlace, target}, {WriteByRename, fallback}};
    for (std::size_t i = 0; i < std::size(tries); ++i) {
        if (tries[i].write(tries[i].path, bytes)) {
            return tries[i].path;
        }
        // The last failure shows no box; the caller learns of it from the empty result.
        if (failures == WriteFailures::shownInBox && i + 1 < std::size(tries)) {
            ShowFailure();
        }
    }
    return std::nullopt;
}

} // namespace feskar
