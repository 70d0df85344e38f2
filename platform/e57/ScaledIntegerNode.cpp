/*
 * Returns the raw integers of a ScaledInteger node, or computes real values from them on each
 * call.
 */
#include "platform/e57/ScaledIntegerNode.h"

#include "platform/e57/detail/ImageFileImpl.h"

namespace e57 {

ScaledIntegerNode::ScaledIntegerNode(const Node& n) : Node(n) {
    checkDowncast(E57_SCALED_INTEGER);
}

int64_t ScaledIntegerNode::rawValue() const {
    return impl().integerValue;
}
double ScaledIntegerNode::scaledValue() const {
    const detail::NodeImpl& n = impl();
    // The product is formed in double, so it cannot overflow int64, but raw values beyond 2^53 may
    // lose low bits. Raw 1500 with scale 0.001 and offset 10 gives 11.5.
    return static_cast<double>(n.integerValue) * n.scale + n.offset;
}
int64_t ScaledIntegerNode::minimum() const {
    return impl().minimum;
}
int64_t ScaledIntegerNode::maximum() const {
    return impl().maximum;
}
double ScaledIntegerNode::scaledMinimum() const {
    const detail::NodeImpl& n = impl();
    // With a negative scale this is the larger of the two scaled bounds.
    return static_cast<double>(n.minimum) * n.scale + n.offset;
}
double ScaledIntegerNode::scaledMaximum() const {
    const detail::NodeImpl& n = impl();
    return static_cast<double>(n.maximum) * n.scale + n.offset;
}
double ScaledIntegerNode::scale() const {
    return impl().scale;
}
double ScaledIntegerNode::offset() const {
    return impl().offset;
}

} // namespace e57
