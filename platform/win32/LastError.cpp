/*
 * Keeps a last-error value for each thread and translates C library error numbers into two
 * separate sets of platform codes, one for files and one for sockets. Calls that fail with an
 * errno go through SetLastErrorFromErrno, which maps and stores in one step. SystemErrorText goes
 * the other way by trying error numbers through both mappings until one yields the code, so a new
 * case in either switch also changes which texts it finds.
 */
#include "platform/win32/LastError.h"

#include <cerrno>
#include <cstring>

namespace {
// Being thread-local, a failure in one thread does not overwrite the value another is about to
// read.
thread_local DWORD t_lastError = ERROR_SUCCESS;
} // namespace

DWORD GetLastError() {
    return t_lastError;
}

void SetLastError(DWORD error) {
    t_lastError = error;
}

namespace tvx {

// Several numbers may share a code, so the mapping cannot be inverted exactly. Numbers without a
// case give ERROR_INVALID_FUNCTION.
DWORD ErrorFromErrno(int error) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    case EIO:
        return ERROR_READ_FAULT;
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

// The same number can differ from the file mapping: EBADF is WSAEBADF here but
// ERROR_INVALID_HANDLE there. There is no case for 0, so call this after a failure.
int WsaErrorFromErrno(int error) {
    switch (error) {
    case EINTR:
        return WSAEINTR;
    case EBADF:
        return WSAEBADF;
    case EACCES:
    case EPERM:
        return WSAEACCES;
    case EFAULT:
        return WSAEFAULT;
    case EINVAL:
        return WSAEINVAL;
    case EMFILE:
    case ENFILE:
        return WSAEMFILE;
    case EWOULDBLOCK:
        return WSAEWOULDBLOCK;
    case EINPROGRESS:
        return WSAEWOULDBLOCK; // a non-blocking connect under way is "would block" on the platform
    case EALREADY:
        return WSAEALREADY;
    case ENOTSOCK:
        return WSAENOTSOCK;
    case EDESTADDRREQ:
        return WSAEDESTADDRREQ;
    case EMSGSIZE:
        return WSAEMSGSIZE;
    case EPROTOTYPE:
        return WSAEPROTOTYPE;
    case ENOPROTOOPT:
        return WSAENOPROTOOPT;
    case EPROTONOSUPPORT:
        return WSAEPROTONOSUPPORT;
    case EOPNOTSUPP:
        return WSAEOPNOTSUPP;
    case EAFNOSUPPORT:
        return WSAEAFNOSUPPORT;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case ENETDOWN:
        return WSAENETDOWN;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case ENETRESET:
        return WSAENETRESET;
    case ECONNABORTED:
        return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE:
        return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
        return WSAENOBUFS;
    case EISCONN:
        return WSAEISCONN;
    case ENOTCONN:
        return WSAENOTCONN;
    case ESHUTDOWN:
        return WSAESHUTDOWN;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    default:
        return WSAEINVAL;
    }
}

// Takes the number as an argument, so errno has to be read before another library call can change
// it. Passing 0 stores ERROR_SUCCESS.
DWORD SetLastErrorFromErrno(int error) {
    const DWORD code = ErrorFromErrno(error);
    SetLastError(code);
    return code;
}

std::string SystemErrorText(DWORD code) {
    if (code == 0) {
        return {};
    }
    // The error number whose code this is; the catch-all codes of the two mappings count only for
    // the number they properly stand for.
    constexpr int kLastErrno = 133;
    for (int error = 1; error <= kLastErrno; ++error) {
        // ENOENT has no socket case and falls back to WSAEINVAL; without the EINVAL test its text
        // would be returned for that code.
        const bool socketCode = static_cast<DWORD>(WsaErrorFromErrno(error)) == code &&
                                (code != static_cast<DWORD>(WSAEINVAL) || error == EINVAL);
        // ERROR_INVALID_FUNCTION comes from the default case alone and names no particular number,
        // so it gets no text from this mapping.
        const bool fileCode =
            ErrorFromErrno(error) == code && code != static_cast<DWORD>(ERROR_INVALID_FUNCTION);
        if (socketCode || fileCode) {
            // The lowest matching number supplies the text when several share a code. The result
            // is copied into a string, so it does not depend on the C library's buffer.
            return std::strerror(error);
        }
    }
    return {};
}

} // namespace tvx
