// The one error type of the E57 reader: an error code, a context text that says where and what,
// and report() for the text the converter writes to standard output.
#pragma once

#include "platform/e57/E57Types.h"

#include <exception>
#include <iostream>
#include <string>

namespace e57 {

// Every way a file or a call can be wrong (the subset of the E57 library's codes that this reader
// raises). The numeric values are not stored anywhere.
enum ErrorCode {
    E57_SUCCESS = 0,
    E57_ERROR_BAD_CV_HEADER, // a compressed-vector section header is inconsistent
    E57_ERROR_BAD_CV_PACKET, // a packet is inconsistent, or a bytestream ends too early
    E57_ERROR_CHILD_INDEX_OUT_OF_BOUNDS,
    E57_ERROR_BAD_PATH_NAME,     // a path name that is not well formed
    E57_ERROR_PATH_UNDEFINED,    // a well-formed path that names no node
    E57_ERROR_BAD_NODE_DOWNCAST, // a typed node made from a node of another type
    E57_ERROR_BAD_API_ARGUMENT,
    E57_ERROR_BUFFER_SIZE_MISMATCH, // buffers of one reader with different capacities
    E57_ERROR_BUFFER_DUPLICATE_PATHNAME,
    E57_ERROR_CONVERSION_REQUIRED,     // a buffer type that needs doConversion
    E57_ERROR_VALUE_NOT_REPRESENTABLE, // a value outside the range of the buffer's type, or NaN
    E57_ERROR_READER_NOT_OPEN,
    E57_ERROR_IMAGEFILE_NOT_OPEN,
    E57_ERROR_OPEN_FAILED,
    E57_ERROR_READ_FAILED,
    E57_ERROR_BAD_CHECKSUM, // a page whose CRC-32C does not match
    E57_ERROR_BAD_FILE_SIGNATURE,
    E57_ERROR_UNKNOWN_FILE_VERSION,
    E57_ERROR_BAD_FILE_LENGTH, // file header lengths or offsets that do not fit the file
    E57_ERROR_XML_PARSER,      // the XML section is not well-formed XML
    E57_ERROR_BAD_XML_FORMAT,  // well-formed XML that is not a valid E57 element tree
    E57_ERROR_BAD_PROTOTYPE,
    E57_ERROR_BAD_CODECS,
    E57_ERROR_NOT_IMPLEMENTED,
    E57_ERROR_INTERNAL,
};

// A short English text for the code ("bad checksum", ...).
const char* errorCodeToString(ErrorCode code);

class E57Exception : public std::exception {
public:
    E57Exception(ErrorCode code, ustring context, ustring sourceFileName = {}, int sourceLineNumber = 0,
                 const char* sourceFunctionName = nullptr);

    // Writes the error, its context and where it was raised and reported to os.
    virtual void report(const char* reportingFileName = nullptr, int reportingLineNumber = 0,
                        const char* reportingFunctionName = nullptr, std::ostream& os = std::cout) const;
    virtual ErrorCode errorCode() const { return m_code; }
    virtual ustring context() const { return m_context; }
    // The code's text followed by the context.
    const char* what() const noexcept override { return m_what.c_str(); }

    const char* sourceFileName() const { return m_sourceFileName.c_str(); }
    const char* sourceFunctionName() const { return m_sourceFunctionName.c_str(); }
    int sourceLineNumber() const { return m_sourceLineNumber; }

private:
    ErrorCode m_code;
    ustring m_context;
    ustring m_what;
    ustring m_sourceFileName;
    ustring m_sourceFunctionName;
    int m_sourceLineNumber;
};

} // namespace e57
