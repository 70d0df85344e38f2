// One element of the XML tree. The nodes of a file live in its ImageFileImpl (which owns them all,
// so that handles hold plain pointers next to a shared pointer to the file).
#pragma once

#include "platform/e57/E57Types.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace e57::detail {

struct NodeImpl {
    NodeType type = E57_STRUCTURE;
    NodeImpl* parent = nullptr; // nullptr for a root: the file's, a prototype's, a codecs vector's
    std::string name;           // element name; a vector child's decimal index; "" for a root

    // Structure and Vector: children in document order. For a structure with many children, the
    // child indexes sorted by name (for lookup).
    std::vector<NodeImpl*> children;
    std::vector<std::uint32_t> byName;
    bool allowHeterogeneousChildren = false;

    // Integer, ScaledInteger (raw value and raw bounds).
    std::int64_t integerValue = 0;
    std::int64_t minimum = std::numeric_limits<std::int64_t>::min();
    std::int64_t maximum = std::numeric_limits<std::int64_t>::max();
    double scale = 1.0;  // ScaledInteger
    double offset = 0.0; // ScaledInteger

    // Float.
    double floatValue = 0.0;
    FloatPrecision precision = E57_DOUBLE;
    double floatMinimum = std::numeric_limits<double>::lowest();
    double floatMaximum = std::numeric_limits<double>::max();

    // String.
    std::string text;

    // CompressedVector: the physical offset of its binary section, its record count, and its two
    // subtrees (roots of their own, as in the E57 library).
    std::uint64_t fileOffset = 0;
    std::int64_t recordCount = 0;
    NodeImpl* prototype = nullptr;
    NodeImpl* codecs = nullptr;
};

// The root of the tree the node belongs to.
const NodeImpl& treeRoot(const NodeImpl& node);
// "/a/b/0"; "/" for a root.
std::string pathNameOf(const NodeImpl& node);
// The child of a structure or vector with this element name, or nullptr.
const NodeImpl* findChild(const NodeImpl& container, std::string_view name);
// Raises E57_ERROR_BAD_PATH_NAME unless the path is well formed: "/" or elements separated by '/',
// each a vector index or an element name ("name" or "prefix:name"), absolute with a leading '/'.
void checkPathName(std::string_view path);
// The node a path names from `from` ("a/b" relative, "/a/b" from the tree root), or nullptr.
// Raises E57_ERROR_BAD_PATH_NAME for a malformed path.
const NodeImpl* resolvePath(const NodeImpl& from, std::string_view path);
// Sorts a finished structure's children by name; false when two share a name.
[[nodiscard]] bool indexChildren(NodeImpl& structure);
// "Structure", "Float", ...
const char* typeName(NodeType type);

} // namespace e57::detail
