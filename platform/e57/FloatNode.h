// A Float element, single or double precision (the value is kept as a double either way).
#pragma once

#include "platform/e57/Node.h"

namespace e57 {

class FloatNode : public Node {
public:
    explicit FloatNode(const Node& n);

    double value() const;
    FloatPrecision precision() const;
    double minimum() const;
    double maximum() const;
};

} // namespace e57
