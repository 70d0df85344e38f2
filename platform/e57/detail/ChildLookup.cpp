/*
 * Turns an index or a path into a child handle for structure and vector nodes. Each new handle
 * gets the container's file pointer, so it keeps the file's tree alive by itself.
 */
#include "platform/e57/detail/ChildLookup.h"

#include "platform/e57/detail/ImageFileImpl.h"
#include "platform/e57/detail/NodeAccess.h"
#include "platform/e57/detail/NodeImpl.h"
#include "platform/e57/detail/Throw.h"

#include <string>

namespace e57::detail {

Node childAt(const Node& container, int64_t index, const char* kind) {
    const NodeImpl& n = *NodeAccess::impl(container);
    // The sign is tested before the cast to unsigned. With 3 children, 0 to 2 pass; an empty
    // container rejects every index.
    if (index < 0 || static_cast<uint64_t>(index) >= n.children.size()) {
        E57_THROW(E57_ERROR_CHILD_INDEX_OUT_OF_BOUNDS, std::string(kind) + " " + pathNameOf(n) + ": index " +
                                                           std::to_string(index) + ", childCount " +
                                                           std::to_string(n.children.size()));
    }
    return NodeAccess::node(NodeAccess::file(container), n.children[static_cast<size_t>(index)]);
}

Node childAt(const Node& container, const ustring& pathName) {
    const NodeImpl& n = *NodeAccess::impl(container);
    const NodeImpl* found = resolvePath(n, pathName);
    if (found == nullptr) {
        E57_THROW(E57_ERROR_PATH_UNDEFINED, "pathName=\"" + pathName + "\" from " + pathNameOf(n));
    }
    return NodeAccess::node(NodeAccess::file(container), found);
}

// Only a null result becomes false; an exception from resolvePath passes through to the caller.
bool isDefined(const Node& container, const ustring& pathName) {
    return resolvePath(*NodeAccess::impl(container), pathName) != nullptr;
}

} // namespace e57::detail
