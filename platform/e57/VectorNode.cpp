#include "VectorNode.h"

#include "detail/ImageFileImpl.h"
#include "detail/NodeAccess.h"
#include "detail/Throw.h"

namespace e57 {

VectorNode::VectorNode(const Node& n) : Node(n) {
    checkDowncast(E57_VECTOR);
}

bool VectorNode::allowHeterogeneousChildren() const {
    return impl().allowHeterogeneousChildren;
}

int64_t VectorNode::childCount() const {
    return static_cast<int64_t>(impl().children.size());
}

bool VectorNode::isDefined(const ustring& pathName) const {
    return detail::resolvePath(impl(), pathName) != nullptr;
}

Node VectorNode::get(int64_t index) const {
    const detail::NodeImpl& n = impl();
    if (index < 0 || static_cast<uint64_t>(index) >= n.children.size()) {
        E57_THROW(E57_ERROR_CHILD_INDEX_OUT_OF_BOUNDS, "vector " + detail::pathNameOf(n) + ": index " +
                                                           std::to_string(index) + ", childCount " +
                                                           std::to_string(n.children.size()));
    }
    return detail::NodeAccess::node(m_file, n.children[static_cast<size_t>(index)]);
}

Node VectorNode::get(const ustring& pathName) const {
    const detail::NodeImpl& n = impl();
    const detail::NodeImpl* found = detail::resolvePath(n, pathName);
    if (found == nullptr) {
        E57_THROW(E57_ERROR_PATH_UNDEFINED, "pathName=\"" + pathName + "\" from " + detail::pathNameOf(n));
    }
    return detail::NodeAccess::node(m_file, found);
}

} // namespace e57
