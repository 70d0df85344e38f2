/*
 * Reads the fields of a Float node through impl(), so each call checks again that the file is
 * open; the constructor admits only E57_FLOAT nodes.
 */
#include "platform/e57/FloatNode.h"

#include "platform/e57/detail/ImageFileImpl.h"

namespace e57 {

FloatNode::FloatNode(const Node& n) : Node(n) {
    checkDowncast(E57_FLOAT);
}

double FloatNode::value() const {
    return impl().floatValue;
}
FloatPrecision FloatNode::precision() const {
    return impl().precision;
}
double FloatNode::minimum() const {
    return impl().floatMinimum;
}
double FloatNode::maximum() const {
    return impl().floatMaximum;
}

} // namespace e57
