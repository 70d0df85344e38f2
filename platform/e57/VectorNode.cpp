/*
 * Gives access to a Vector's children through the same ChildLookup functions as StructureNode. A
 * path may therefore also reach below a direct child.
 */
#include "platform/e57/VectorNode.h"

#include "platform/e57/detail/ChildLookup.h"
#include "platform/e57/detail/NodeImpl.h"
#include "platform/e57/detail/Throw.h"

namespace e57 {

VectorNode::VectorNode(const Node& n) : Node(n) {
    checkDowncast(E57_VECTOR);
}

// Only reports the flag held in the node; the lookups here do not depend on it.
bool VectorNode::allowHeterogeneousChildren() const {
    return impl().allowHeterogeneousChildren;
}

int64_t VectorNode::childCount() const {
    return static_cast<int64_t>(impl().children.size());
}

bool VectorNode::isDefined(const ustring& pathName) const {
    return detail::isDefined(*this, pathName);
}

Node VectorNode::get(int64_t index) const {
    return detail::childAt(*this, index, "vector");
}

Node VectorNode::get(const ustring& pathName) const {
    return detail::childAt(*this, pathName);
}

} // namespace e57
