// A ScaledInteger element: a raw integer; its scaled value is raw * scale + offset.
#pragma once

#include "platform/e57/Node.h"

#include <cstdint>

namespace e57 {

class ScaledIntegerNode : public Node {
public:
    explicit ScaledIntegerNode(const Node& n);

    int64_t rawValue() const;
    double scaledValue() const;
    int64_t minimum() const;
    int64_t maximum() const;
    double scaledMinimum() const;
    double scaledMaximum() const;
    double scale() const;
    double offset() const;
};

} // namespace e57
