// An Integer element: a 64-bit value within [minimum, maximum] (defaults: the int64 range).
#pragma once

#include "platform/e57/Node.h"

#include <cstdint>

namespace e57 {

class IntegerNode : public Node {
public:
    explicit IntegerNode(const Node& n);

    int64_t value() const;
    int64_t minimum() const;
    int64_t maximum() const;
};

} // namespace e57
