/*
 * Maps error codes to fixed English texts and builds an exception's message and its printed report
 * from them. The message is composed once, in the constructor, and joins the code's text with the
 * context. The report starts again from the code and puts the context on a line of its own,
 * followed by those details that are present.
 */
#include "platform/e57/E57Exception.h"

#include <utility>

namespace e57 {

// Returns string literals, so the pointer stays valid for the whole run and is not to be freed.
// The switch has no default case, which lets a compiler warn when an enumerator has no text; a
// value outside the list, such as a number cast to ErrorCode, reaches the last return.
const char* errorCodeToString(ErrorCode code) {
    switch (code) {
    case E57_SUCCESS:
        return "operation was successful";
    case E57_ERROR_BAD_CV_HEADER:
        return "a CompressedVector binary header was bad";
    case E57_ERROR_BAD_CV_PACKET:
        return "a CompressedVector binary packet was bad";
    case E57_ERROR_CHILD_INDEX_OUT_OF_BOUNDS:
        return "a numerical index identifying a child was out of bounds";
    case E57_ERROR_BAD_PATH_NAME:
        return "a pathName was not well formed";
    case E57_ERROR_PATH_UNDEFINED:
        return "a pathName referred to a non-existent node";
    case E57_ERROR_BAD_NODE_DOWNCAST:
        return "a downcast of a node to another type is not possible";
    case E57_ERROR_BAD_API_ARGUMENT:
        return "bad API function argument provided by user";
    case E57_ERROR_BUFFER_SIZE_MISMATCH:
        return "SourceDestBuffers not all the same size";
    case E57_ERROR_BUFFER_DUPLICATE_PATHNAME:
        return "duplicate pathname in CompressedVectorNode read request";
    case E57_ERROR_CONVERSION_REQUIRED:
        return "conversion required to assign element value, but not requested";
    case E57_ERROR_VALUE_NOT_REPRESENTABLE:
        return "a value could not be represented in the requested type";
    case E57_ERROR_READER_NOT_OPEN:
        return "a CompressedVectorReader was used after being closed";
    case E57_ERROR_IMAGEFILE_NOT_OPEN:
        return "an ImageFile was used after being closed";
    case E57_ERROR_OPEN_FAILED:
        return "an open of the file failed";
    case E57_ERROR_READ_FAILED:
        return "a read of the file failed";
    case E57_ERROR_BAD_CHECKSUM:
        return "a checksum mismatch was detected when reading a page of the file";
    case E57_ERROR_BAD_FILE_SIGNATURE:
        return "the file does not start with the E57 signature";
    case E57_ERROR_UNKNOWN_FILE_VERSION:
        return "the file has a version that this reader does not know";
    case E57_ERROR_BAD_FILE_LENGTH:
        return "a length or an offset in the file header does not fit the file";
    case E57_ERROR_XML_PARSER:
        return "the XML parser reported an error in the XML section";
    case E57_ERROR_BAD_XML_FORMAT:
        return "the XML section is not a valid E57 element tree";
    case E57_ERROR_BAD_PROTOTYPE:
        return "the prototype of a CompressedVector is bad";
    case E57_ERROR_BAD_CODECS:
        return "the codecs of a CompressedVector are bad";
    case E57_ERROR_NOT_IMPLEMENTED:
        return "this function is not implemented";
    case E57_ERROR_INTERNAL:
        return "an internal error of the E57 reader";
    }
    return "unknown error code";
}

// The function name may be null and is then kept as an empty string, because a std::string must
// not be built from a null pointer.
E57Exception::E57Exception(ErrorCode code, ustring context, ustring sourceFileName, int sourceLineNumber,
                           const char* sourceFunctionName)
    : m_code(code), m_context(std::move(context)), m_sourceFileName(std::move(sourceFileName)),
      m_sourceFunctionName(sourceFunctionName != nullptr ? sourceFunctionName : ""),
      m_sourceLineNumber(sourceLineNumber) {
    m_what = errorCodeToString(code);
    // Reads the member, since the parameter has been moved from. With the context "/data3D" a bad
    // path gives "a pathName was not well formed: /data3D"; without a context the colon is left
    // out too.
    if (!m_context.empty()) {
        m_what += ": ";
        m_what += m_context;
    }
}

void E57Exception::report(const char* reportingFileName, int reportingLineNumber,
                          const char* reportingFunctionName, std::ostream& os) const {
    os << "**** Got an e57 exception: " << errorCodeToString(m_code) << '\n';
    os << "  Debug info: \n";
    os << "    context: " << m_context << '\n';
    // Empty when the thrower gave no function name.
    if (!m_sourceFunctionName.empty()) {
        os << "    sourceFunctionName: " << m_sourceFunctionName << '\n';
    }
    if (reportingFunctionName != nullptr) {
        os << "    reportingFunctionName: " << reportingFunctionName << '\n';
    }
    // The line number means nothing without its file, so the two are printed or left out together.
    if (reportingFileName != nullptr) {
        os << "    reportingFileName: " << reportingFileName << '\n';
        os << "    reportingLineNumber: " << reportingLineNumber << '\n';
    }
    // The lines end in plain newlines; this one flush hands the whole report on, even if the
    // program stops soon after.
    os.flush();
}

} // namespace e57
