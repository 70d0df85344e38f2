// Where a CompressedVectorReader puts the values of one prototype field: `capacity` elements of
// double or int64_t, `stride` bytes apart. doConversion allows integer <-> floating-point
// conversion; doScaling gives the scaled value of a ScaledInteger field (raw * scale + offset).
#pragma once

#include "platform/e57/E57Types.h"
#include "platform/e57/ImageFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace e57 {

namespace detail {
struct NodeAccess;
}

class SourceDestBuffer {
public:
    SourceDestBuffer(ImageFile destImageFile, const ustring pathName, double* b, const size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(double));
    SourceDestBuffer(ImageFile destImageFile, const ustring pathName, int64_t* b, const size_t capacity,
                     bool doConversion = false, bool doScaling = false, size_t stride = sizeof(int64_t));

    ustring pathName() const { return m_pathName; }
    MemoryRepresentation memoryRepresentation() const { return m_representation; }
    size_t capacity() const { return m_capacity; }
    bool doConversion() const { return m_doConversion; }
    bool doScaling() const { return m_doScaling; }
    size_t stride() const { return m_stride; }
    ImageFile destImageFile() const { return m_file; }

private:
    void check(size_t elementSize) const;

    ImageFile m_file;
    ustring m_pathName;
    std::byte* m_base;
    size_t m_capacity;
    bool m_doConversion;
    bool m_doScaling;
    size_t m_stride;
    MemoryRepresentation m_representation;

    friend struct detail::NodeAccess;
};

} // namespace e57
