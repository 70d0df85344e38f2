/*
 * Composes the readable text of archive and file exceptions at construction and maps C library
 * error numbers to causes. An archive text is the wording of its cause plus an optional detail; a
 * file text is the file name plus the system's description of the error. The cause is kept beside
 * the text, so a handler can test it without parsing the message.
 */
#include "platform/mfc/CException.h"

#include <cerrno>
#include <cstring>

namespace {

const char* archiveCauseText(CArchiveException::Cause cause) {
    switch (cause) {
    case CArchiveException::none:
        return "no error";
    case CArchiveException::genericException:
        return "malformed archive";
    case CArchiveException::readOnly:
        return "write to an archive opened for loading";
    case CArchiveException::endOfFile:
        return "unexpected end of archive";
    case CArchiveException::writeOnly:
        return "read from an archive opened for storing";
    case CArchiveException::badIndex:
        return "bad object or class index in archive";
    case CArchiveException::badClass:
        return "unknown or unreadable class in archive";
    case CArchiveException::badSchema:
        return "class stored with another schema";
    case CArchiveException::tooManyEntries:
        return "too many objects in archive";
    }
    // Reached only by a value outside the enumeration, as the switch covers each named cause.
    return "archive error";
}

// ENOENT with "a.dat" gives "a.dat: No such file or directory"; 0 with an empty name gives "file
// error: unexpected end of file".
std::string fileMessage(int osError, const std::string& fileName) {
    std::string message = fileName.empty() ? std::string("file error") : fileName;
    message += ": ";
    message += osError != 0 ? std::strerror(osError) : "unexpected end of file";
    return message;
}

} // namespace

CArchiveException::CArchiveException(Cause cause, const std::string& detail)
    : CException(detail.empty() ? archiveCauseText(cause)
                                : std::string(archiveCauseText(cause)) + ": " + detail),
      m_cause(cause) {}

// The base class is initialised before the members, so the message is built from fileName before
// the name is moved away.
CFileException::CFileException(Cause cause, int osError, std::string fileName)
    : CException(fileMessage(osError, fileName)), m_cause(cause), m_lOsError(osError),
      m_strFileName(std::move(fileName)) {}

// Numbers without a case become genericException. directoryFull and endOfFile never come from
// here; code that needs them must name them itself.
CFileException::Cause CFileException::CauseFromErrno(int error) {
    switch (error) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
        return badSeek;
    case EIO:
        return hardIO;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

void AfxThrowInvalidArgException(const std::string& detail) {
    throw CInvalidArgException(detail);
}
