// The one door between the public handles and the implementation.
#pragma once

#include "platform/e57/CompressedVectorReader.h"
#include "platform/e57/ImageFile.h"
#include "platform/e57/Node.h"
#include "platform/e57/SourceDestBuffer.h"

#include <memory>

namespace e57::detail {

class CompressedVectorReaderImpl;

// Converts in both directions. The makers move the shared pointer into the handle, so the handle
// shares ownership of the file, while the NodeImpl pointer beside it owns nothing and is valid
// only as long as that file lives.
struct NodeAccess {
    static Node node(std::shared_ptr<ImageFileImpl> file, const NodeImpl* impl) {
        return Node(std::move(file), impl);
    }
    static const NodeImpl* impl(const Node& n) { return n.m_impl; }
    // Returned by reference: copy it when the file must outlive the handle.
    static const std::shared_ptr<ImageFileImpl>& file(const Node& n) { return n.m_file; }
    static const std::shared_ptr<ImageFileImpl>& file(const ImageFile& f) { return f.m_impl; }
    static ImageFile imageFile(std::shared_ptr<ImageFileImpl> impl) { return ImageFile(std::move(impl)); }
    static CompressedVectorReader reader(std::shared_ptr<CompressedVectorReaderImpl> impl) {
        return CompressedVectorReader(std::move(impl));
    }
    static std::byte* base(const SourceDestBuffer& b) { return b.m_base; }
};

} // namespace e57::detail
