/*
 * Opens an E57 file or a memory copy and hands out its root node. Both public constructors build a
 * ByteSource, and open() turns it into the shared ImageFileImpl that the other methods forward to.
 * Copies of a handle share that object, so close() on one closes them all.
 */
#include "platform/e57/ImageFile.h"

#include "platform/e57/StructureNode.h"
#include "platform/e57/detail/ImageFileImpl.h"
#include "platform/e57/detail/NodeAccess.h"
#include "platform/e57/detail/Throw.h"
#include "platform/win32/DrivePath.h"

namespace e57 {
namespace {

// The rethrown error keeps the code and source location of the first one; only the context gains
// the file name.
std::shared_ptr<detail::ImageFileImpl> open(std::unique_ptr<detail::ByteSource> source, const ustring& name) {
    try {
        return std::make_shared<detail::ImageFileImpl>(std::move(source), name);
    } catch (const E57Exception& e) {
        // Name the file in every open error.
        throw E57Exception(e.errorCode(), "fileName=" + name + ": " + e.context(), e.sourceFileName(),
                           e.sourceLineNumber(), e.sourceFunctionName());
    }
}

} // namespace

ImageFile::ImageFile(const ustring& fname, const ustring& mode, const ustring& /*configuration*/) {
    if (mode == "w") {
        E57_THROW(E57_ERROR_NOT_IMPLEMENTED,
                  "fileName=" + fname + ": this reader opens files for reading only");
    }
    if (mode != "r") {
        E57_THROW(E57_ERROR_BAD_API_ARGUMENT, "fileName=" + fname + " mode=\"" + mode + "\"");
    }
    // The mapped path is used only to open the file; the impl gets fname as the caller wrote it.
    // openFileSource runs before open() is entered, so its own errors carry the mapped path and
    // pass by the handler there.
    m_impl = open(detail::openFileSource(tvx::MapToLocalPath(fname)), fname);
}

ImageFile::ImageFile(std::span<const std::byte> bytes)
    : m_impl(open(detail::copyMemorySource(bytes), "<memory>")) {}

ImageFile::ImageFile(std::shared_ptr<detail::ImageFileImpl> impl) : m_impl(std::move(impl)) {}

StructureNode ImageFile::root() const {
    m_impl->checkOpen();
    return StructureNode(detail::NodeAccess::node(m_impl, &m_impl->root()));
}

void ImageFile::close() {
    m_impl->close();
}

bool ImageFile::isOpen() const {
    return m_impl->isOpen();
}

ustring ImageFile::fileName() const {
    return m_impl->fileName();
}

} // namespace e57
