/*
 * Describes caller-owned memory for one field and validates it at construction. The two
 * constructors differ only in the element type they record; both store the pointer as bytes, so
 * that the reader can step by stride, and end in check(). The memory is not owned and must outlive
 * the reads that fill it.
 */
#include "platform/e57/SourceDestBuffer.h"

#include "platform/e57/detail/ImageFileImpl.h"
#include "platform/e57/detail/NodeAccess.h"
#include "platform/e57/detail/Throw.h"

namespace e57 {

SourceDestBuffer::SourceDestBuffer(ImageFile destImageFile, const ustring pathName, double* b,
                                   const size_t capacity, bool doConversion, bool doScaling, size_t stride)
    : m_file(std::move(destImageFile)), m_pathName(pathName), m_base(reinterpret_cast<std::byte*>(b)),
      m_capacity(capacity), m_doConversion(doConversion), m_doScaling(doScaling), m_stride(stride),
      m_representation(E57_REAL64) {
    check(sizeof(double));
}

SourceDestBuffer::SourceDestBuffer(ImageFile destImageFile, const ustring pathName, int64_t* b,
                                   const size_t capacity, bool doConversion, bool doScaling, size_t stride)
    : m_file(std::move(destImageFile)), m_pathName(pathName), m_base(reinterpret_cast<std::byte*>(b)),
      m_capacity(capacity), m_doConversion(doConversion), m_doScaling(doScaling), m_stride(stride),
      m_representation(E57_INT64) {
    check(sizeof(int64_t));
}

// Runs after the members are set, since it reads them; an exception here means that no buffer
// object comes into being.
void SourceDestBuffer::check(size_t elementSize) const {
    detail::NodeAccess::file(m_file)->checkOpen();
    if (m_base == nullptr) {
        E57_THROW(E57_ERROR_BAD_API_ARGUMENT, "buffer " + m_pathName + ": null pointer");
    }
    // CompressedVectorReaderImpl::read() returns its count as unsigned, so a capacity must fit in
    // 32 bits.
    if (m_capacity == 0 || m_capacity > 0xFFFFFFFFu) {
        E57_THROW(E57_ERROR_BAD_API_ARGUMENT,
                  "buffer " + m_pathName + ": capacity " + std::to_string(m_capacity));
    }
    // A smaller stride would make neighbouring elements overlap. For doubles, 8 is packed, 24 fits
    // one member of a three-double struct, and 4 or 0 is rejected.
    if (m_stride < elementSize) {
        E57_THROW(E57_ERROR_BAD_API_ARGUMENT, "buffer " + m_pathName + ": stride " +
                                                  std::to_string(m_stride) + " below the element size " +
                                                  std::to_string(elementSize));
    }
    // A malformed path is an error here already; whether it names a field is checked by the reader.
    detail::checkPathName(m_pathName);
}

} // namespace e57
