#include "StringNode.h"

#include "detail/ImageFileImpl.h"

namespace e57 {

StringNode::StringNode(const Node& n) : Node(n) {
    checkDowncast(E57_STRING);
}

ustring StringNode::value() const {
    return impl().text;
}

} // namespace e57
