// A Vector element: children reached by index (or by their decimal index in a path).
#pragma once

#include "platform/e57/Node.h"

#include <cstdint>

namespace e57 {

class VectorNode : public Node {
public:
    explicit VectorNode(const Node& n);

    bool allowHeterogeneousChildren() const;
    int64_t childCount() const;
    bool isDefined(const ustring& pathName) const;
    Node get(int64_t index) const;
    Node get(const ustring& pathName) const;
};

} // namespace e57
