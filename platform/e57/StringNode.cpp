/*
 * Copies out a String node's text, after the type check at construction and impl()'s open check.
 */
#include "platform/e57/StringNode.h"

#include "platform/e57/detail/ImageFileImpl.h"

namespace e57 {

StringNode::StringNode(const Node& n) : Node(n) {
    checkDowncast(E57_STRING);
}

ustring StringNode::value() const {
    return impl().text;
}

} // namespace e57
