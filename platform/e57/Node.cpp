/*
 * Implements the handle that the typed nodes derive from: a shared pointer to the file and a plain
 * pointer into its tree. The plain pointer owns nothing and relies on m_file to keep the tree
 * alive. Typed constructors copy a Node and then call checkDowncast(), and accessors reach the
 * tree through impl().
 */
#include "platform/e57/Node.h"

#include "platform/e57/ImageFile.h"
#include "platform/e57/detail/ImageFileImpl.h"
#include "platform/e57/detail/NodeAccess.h"
#include "platform/e57/detail/Throw.h"

namespace e57 {

Node::Node(std::shared_ptr<detail::ImageFileImpl> file, const detail::NodeImpl* impl)
    : m_file(std::move(file)), m_impl(impl) {}

const detail::NodeImpl& Node::impl() const {
    m_file->checkOpen();
    return *m_impl;
}

void Node::checkDowncast(NodeType expected) const {
    const detail::NodeImpl& n = impl();
    if (n.type != expected) {
        E57_THROW(E57_ERROR_BAD_NODE_DOWNCAST, "node " + detail::pathNameOf(n) + " is a " +
                                                   detail::typeName(n.type) + ", not a " +
                                                   detail::typeName(expected));
    }
}

NodeType Node::type() const {
    return impl().type;
}

bool Node::isRoot() const {
    return impl().parent == nullptr;
}

// A root returns itself, so a loop that climbs the tree must stop on isRoot(), not on a null
// parent.
Node Node::parent() const {
    const detail::NodeImpl& n = impl();
    return Node(m_file, n.parent != nullptr ? n.parent : &n);
}

ustring Node::pathName() const {
    return detail::pathNameOf(impl());
}

ustring Node::elementName() const {
    return impl().name;
}

ImageFile Node::destImageFile() const {
    return detail::NodeAccess::imageFile(m_file);
}

} // namespace e57
