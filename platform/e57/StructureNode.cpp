/*
 * Gives access to a Structure's children. Lookups by index and by path go to the ChildLookup
 * functions, which VectorNode uses too, so both containers follow the same bounds and path rules.
 */
#include "platform/e57/StructureNode.h"

#include "platform/e57/detail/ChildLookup.h"
#include "platform/e57/detail/NodeImpl.h"
#include "platform/e57/detail/Throw.h"

namespace e57 {

StructureNode::StructureNode(const Node& n) : Node(n) {
    checkDowncast(E57_STRUCTURE);
}

int64_t StructureNode::childCount() const {
    return static_cast<int64_t>(impl().children.size());
}

bool StructureNode::isDefined(const ustring& pathName) const {
    return detail::isDefined(*this, pathName);
}

// The word "structure" only labels the container in the out-of-bounds error.
Node StructureNode::get(int64_t index) const {
    return detail::childAt(*this, index, "structure");
}

Node StructureNode::get(const ustring& pathName) const {
    return detail::childAt(*this, pathName);
}

} // namespace e57
