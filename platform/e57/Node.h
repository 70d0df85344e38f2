// A handle on one element of an E57 file's XML tree. Handles are cheap copies; they keep the file's
// tree alive and raise E57_ERROR_IMAGEFILE_NOT_OPEN once the file is closed.
#pragma once

#include "platform/e57/E57Types.h"

#include <memory>

namespace e57 {

class ImageFile;

namespace detail {
class ImageFileImpl;
struct NodeImpl;
struct NodeAccess;
} // namespace detail

class Node {
public:
    NodeType type() const;
    // True for the file's root and for the roots of a compressed vector's prototype and codecs.
    bool isRoot() const;
    // The parent; the node itself for a root.
    Node parent() const;
    // "/data3D/0/pose": element names from the root, vector children by their index.
    ustring pathName() const;
    // The element name; the decimal index for a vector child; "" for a root.
    ustring elementName() const;
    ImageFile destImageFile() const;
    bool isAttached() const { return true; }

    bool operator==(const Node& other) const { return m_impl == other.m_impl; }
    bool operator!=(const Node& other) const { return m_impl != other.m_impl; }

protected:
    Node(std::shared_ptr<detail::ImageFileImpl> file, const detail::NodeImpl* impl);
    // The node, after checking that the file is still open.
    const detail::NodeImpl& impl() const;
    // Raises E57_ERROR_BAD_NODE_DOWNCAST unless this node has the given type.
    void checkDowncast(NodeType expected) const;

    std::shared_ptr<detail::ImageFileImpl> m_file;
    const detail::NodeImpl* m_impl;

    friend struct detail::NodeAccess;
};

} // namespace e57
