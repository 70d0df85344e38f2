/*
 * Forwards to a shared implementation, so copies of a reader advance together, and closing one
 * closes them all.
 */
#include "platform/e57/CompressedVectorReader.h"

#include "platform/e57/detail/CompressedVectorReaderImpl.h"
#include "platform/e57/detail/NodeAccess.h"

namespace e57 {

CompressedVectorReader::CompressedVectorReader(std::shared_ptr<detail::CompressedVectorReaderImpl> impl)
    : m_impl(std::move(impl)) {}

unsigned CompressedVectorReader::read() {
    return m_impl->read();
}

void CompressedVectorReader::close() {
    m_impl->close();
}

bool CompressedVectorReader::isOpen() const {
    return m_impl->isOpen();
}

CompressedVectorNode CompressedVectorReader::compressedVectorNode() const {
    // Wraps the implementation's node as a plain Node first; the conversion then checks its type.
    return CompressedVectorNode(detail::NodeAccess::node(m_impl->file(), &m_impl->node()));
}

} // namespace e57
