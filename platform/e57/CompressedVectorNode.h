// A CompressedVector element: a record count, a prototype that names the fields of each record, and
// a binary section holding one bytestream per terminal field of the prototype.
#pragma once

#include "platform/e57/Node.h"

#include <cstdint>
#include <vector>

namespace e57 {

class CompressedVectorReader;
class SourceDestBuffer;

class CompressedVectorNode : public Node {
public:
    explicit CompressedVectorNode(const Node& n);

    // The recordCount attribute.
    int64_t childCount() const;
    // The prototype structure (a root of its own: its paths start at "/").
    Node prototype() const;
    // The codecs vector.
    Node codecs() const;
    // A reader filling the buffers from record 0. The buffers name prototype fields (a subset is
    // fine); they all have the same capacity. Checks the section header (E57_ERROR_BAD_CV_HEADER).
    CompressedVectorReader reader(const std::vector<SourceDestBuffer>& dbufs);
};

} // namespace e57
