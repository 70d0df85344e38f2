/*
 * Reads an Integer node's value and bounds through impl(); the constructor rejects other types, so
 * the accessors test only for an open file.
 */
#include "platform/e57/IntegerNode.h"

#include "platform/e57/detail/ImageFileImpl.h"

namespace e57 {

IntegerNode::IntegerNode(const Node& n) : Node(n) {
    checkDowncast(E57_INTEGER);
}

int64_t IntegerNode::value() const {
    return impl().integerValue;
}
int64_t IntegerNode::minimum() const {
    return impl().minimum;
}
int64_t IntegerNode::maximum() const {
    return impl().maximum;
}

} // namespace e57
