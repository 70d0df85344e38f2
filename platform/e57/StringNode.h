// A String element: UTF-8 text (element text or CDATA), "" when empty.
#pragma once

#include "platform/e57/Node.h"

namespace e57 {

class StringNode : public Node {
public:
    explicit StringNode(const Node& n);

    ustring value() const;
};

} // namespace e57
