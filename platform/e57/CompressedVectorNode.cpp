/*
 * Gives typed access to a compressed vector element. The constructor checks the node's type once,
 * and the other methods then read the implementation directly. Nodes and readers handed out get
 * this node's file handle too.
 */
#include "platform/e57/CompressedVectorNode.h"

#include "platform/e57/CompressedVectorReader.h"
#include "platform/e57/detail/CompressedVectorReaderImpl.h"
#include "platform/e57/detail/ImageFileImpl.h"
#include "platform/e57/detail/NodeAccess.h"
#include "platform/e57/detail/Throw.h"

namespace e57 {

CompressedVectorNode::CompressedVectorNode(const Node& n) : Node(n) {
    checkDowncast(E57_COMPRESSED_VECTOR);
}

int64_t CompressedVectorNode::childCount() const {
    return impl().recordCount;
}

Node CompressedVectorNode::prototype() const {
    return detail::NodeAccess::node(m_file, impl().prototype);
}

Node CompressedVectorNode::codecs() const {
    const detail::NodeImpl& n = impl();
    // A vector without codecs raises an error that names its path, so callers never get a node
    // wrapping null.
    if (n.codecs == nullptr) {
        E57_THROW(E57_ERROR_PATH_UNDEFINED, "compressed vector " + detail::pathNameOf(n) + " has no codecs");
    }
    return detail::NodeAccess::node(m_file, n.codecs);
}

CompressedVectorReader CompressedVectorNode::reader(const std::vector<SourceDestBuffer>& dbufs) {
    return detail::NodeAccess::reader(
        std::make_shared<detail::CompressedVectorReaderImpl>(m_file, impl(), dbufs));
}

} // namespace e57
