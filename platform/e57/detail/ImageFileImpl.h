// The state behind every handle of one open E57 file: its bytes, its checked pages and its XML tree.
#pragma once

#include "platform/e57/detail/ByteSource.h"
#include "platform/e57/detail/NodeImpl.h"
#include "platform/e57/detail/PagedReader.h"

#include <deque>
#include <memory>
#include <string>

namespace e57::detail {

class ImageFileImpl {
public:
    // Checks the header, reads and parses the XML section. Raises the open errors of ImageFile.
    ImageFileImpl(std::unique_ptr<ByteSource> source, std::string fileName);
    ImageFileImpl(const ImageFileImpl&) = delete;
    ImageFileImpl& operator=(const ImageFileImpl&) = delete;

    bool isOpen() const { return m_source != nullptr; }
    // Releases the bytes (closes the file); the tree stays but every use raises IMAGEFILE_NOT_OPEN.
    void close();
    // Raises E57_ERROR_IMAGEFILE_NOT_OPEN once closed.
    void checkOpen() const;

    const std::string& fileName() const { return m_fileName; }
    const NodeImpl& root() const { return *m_root; }
    // The checked logical bytes; only while open.
    PagedReader& pages();

private:
    std::unique_ptr<ByteSource> m_source;
    std::unique_ptr<PagedReader> m_pages;
    std::deque<NodeImpl> m_nodes;
    NodeImpl* m_root = nullptr;
    std::string m_fileName;
};

} // namespace e57::detail
