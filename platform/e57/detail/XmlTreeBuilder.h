// Parses the XML section of an E57 file (Xerces-C, SAX2) into a tree of NodeImpl.
//
// Tolerance policy: strict on structure (every element has a known type attribute, numbers are
// whole numbers of their kind, structure child names are unique, a compressed vector has a
// prototype, nesting stays below kMaxDepth, no document type declaration); lenient on values (an
// Integer outside its own minimum/maximum is kept as it is; text inside containers is ignored;
// Blob elements are kept as nodes without data).
#pragma once

#include "platform/e57/detail/NodeImpl.h"

#include <cstddef>
#include <deque>
#include <span>

namespace e57::detail {

constexpr std::size_t kMaxDepth = 256;

// Builds the tree into `nodes` and returns the root (the e57Root structure). Raises
// E57_ERROR_XML_PARSER for XML that is not well formed, E57_ERROR_BAD_XML_FORMAT for a tree that
// breaks the rules above.
NodeImpl* buildTree(std::span<const std::byte> xml, std::deque<NodeImpl>& nodes);

} // namespace e57::detail
