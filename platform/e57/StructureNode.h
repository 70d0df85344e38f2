// A Structure element: named children, reached by name or by path ("a/b/c", or "/a" from the root).
#pragma once

#include "platform/e57/Node.h"

#include <cstdint>

namespace e57 {

class StructureNode : public Node {
public:
    // Raises E57_ERROR_BAD_NODE_DOWNCAST when n is not a Structure.
    explicit StructureNode(const Node& n);

    int64_t childCount() const;
    // False when the path names no node; E57_ERROR_BAD_PATH_NAME when it is malformed.
    bool isDefined(const ustring& pathName) const;
    // E57_ERROR_CHILD_INDEX_OUT_OF_BOUNDS outside 0..childCount()-1.
    Node get(int64_t index) const;
    // E57_ERROR_PATH_UNDEFINED when absent, E57_ERROR_BAD_PATH_NAME when malformed.
    Node get(const ustring& pathName) const;
};

} // namespace e57
