// An E57 file opened for reading. Opening checks the file header, the page checksums of what it
// reads and parses the XML section into a tree of nodes; the binary sections are read later by
// CompressedVectorReader. Copies share one open file, which is closed by close() or when the last
// handle (ImageFile, node, reader or buffer) goes away. Not thread-safe, like the E57 library.
#pragma once

#include "platform/e57/E57Types.h"

#include <cstddef>
#include <memory>
#include <span>

namespace e57 {

class StructureNode;

namespace detail {
class ImageFileImpl;
struct NodeAccess;
} // namespace detail

class ImageFile {
public:
    // mode "r" only; fname is opened as the system writes it (drive letters are mapped to the local
    // drive folder, see DrivePath.h). configuration is ignored.
    ImageFile(const ustring& fname, const ustring& mode, const ustring& configuration = "");
    // Extension: the same over bytes in memory (copied), for tests and fuzzing.
    explicit ImageFile(std::span<const std::byte> bytes);

    StructureNode root() const;
    void close();
    bool isOpen() const;
    bool isWritable() const { return false; }
    ustring fileName() const;

    bool operator==(const ImageFile& other) const { return m_impl == other.m_impl; }
    bool operator!=(const ImageFile& other) const { return m_impl != other.m_impl; }

private:
    explicit ImageFile(std::shared_ptr<detail::ImageFileImpl> impl);

    std::shared_ptr<detail::ImageFileImpl> m_impl;

    friend struct detail::NodeAccess;
};

} // namespace e57
