// The framework's exception family. Thrown by value and caught by reference; what() and
// GetErrorMessage() give a text a user can read.
#pragma once

#include <exception>
#include <string>

class CException : public std::exception {
public:
    const char* what() const noexcept override { return m_message.c_str(); }
    const std::string& GetErrorMessage() const { return m_message; }

protected:
    explicit CException(std::string message) : m_message(std::move(message)) {}

private:
    std::string m_message;
};

class CArchiveException : public CException {
public:
    enum Cause {
        none,
        genericException, // a malformed archive the other causes do not name
        readOnly,         // writing to a loading archive
        endOfFile,        // reading past the end of the stream
        writeOnly,        // reading from a storing archive
        badIndex,         // an object or class index not assigned in this archive
        badClass,         // an unknown class, or a class descriptor that cannot be read
        badSchema,        // a known class with another schema number
        tooManyEntries,   // more objects and classes than an archive can number
    };

    explicit CArchiveException(Cause cause, const std::string& detail = {});

    Cause m_cause;
};

// A function was called with an argument it cannot work on (an index outside a range, an object of
// the wrong kind).
class CInvalidArgException : public CException {
public:
    explicit CInvalidArgException(std::string detail = "invalid argument") : CException(std::move(detail)) {}
};

// Raises CInvalidArgException.
[[noreturn]] void AfxThrowInvalidArgException(const std::string& detail = "invalid argument");

class CFileException : public CException {
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        diskFull,
        endOfFile,
    };

    CFileException(Cause cause, int osError, std::string fileName);

    // The cause that matches a C library error number.
    static Cause CauseFromErrno(int error);

    Cause m_cause;
    int m_lOsError; // the C library's error number, 0 when there is none
    std::string m_strFileName;
};
