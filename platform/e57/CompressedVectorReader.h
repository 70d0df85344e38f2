// Reads the records of a compressed vector block by block into the buffers it was made with.
#pragma once

#include "platform/e57/CompressedVectorNode.h"

#include <memory>

namespace e57 {

namespace detail {
class CompressedVectorReaderImpl;
struct NodeAccess;
} // namespace detail

class CompressedVectorReader {
public:
    // Fills every buffer from index 0 with the next records: the buffers' capacity until the last
    // block, then the rest, then 0. Raises E57_ERROR_BAD_CV_PACKET when the data is inconsistent.
    unsigned read();
    // Also done when the last handle goes away.
    void close();
    bool isOpen() const;
    CompressedVectorNode compressedVectorNode() const;

private:
    explicit CompressedVectorReader(std::shared_ptr<detail::CompressedVectorReaderImpl> impl);

    std::shared_ptr<detail::CompressedVectorReaderImpl> m_impl;

    friend struct detail::NodeAccess;
};

} // namespace e57
