#include "platform/e57/detail/ImageFileImpl.h"

#include "platform/e57/detail/FileHeader.h"
#include "platform/e57/detail/Throw.h"
#include "platform/e57/detail/XmlTreeBuilder.h"

#include <algorithm>
#include <vector>

namespace e57::detail {

ImageFileImpl::ImageFileImpl(std::unique_ptr<ByteSource> source, std::string fileName)
    : m_source(std::move(source)), m_fileName(std::move(fileName)) {
    const std::uint64_t size = m_source->size();
    std::byte first[FileHeader::kSize];
    const std::size_t firstSize = static_cast<std::size_t>(std::min<std::uint64_t>(size, FileHeader::kSize));
    m_source->read(0, first, firstSize);
    // The signature first (a file of another kind is named as such), then the checksum of the first
    // page (so that damage is called damage, not a wrong length), then the header's values.
    FileHeader::checkSignature(std::span<const std::byte>(first, firstSize));
    m_pages = std::make_unique<PagedReader>(*m_source);
    if (size >= PagedReader::kPageSize) {
        m_pages->read(0, first, FileHeader::kSize);
    }
    const FileHeader header = FileHeader::check(std::span<const std::byte>(first, firstSize), size);

    // The length fits the file (checked above), so this allocation is bounded by the file's size.
    std::vector<std::byte> xml(static_cast<std::size_t>(header.xmlLogicalLength));
    m_pages->read(header.xmlLogicalOffset(), xml.data(), xml.size());
    m_root = buildTree(xml, m_nodes);
}

void ImageFileImpl::close() {
    m_pages.reset();
    m_source.reset();
}

void ImageFileImpl::checkOpen() const {
    if (!isOpen()) {
        E57_THROW(E57_ERROR_IMAGEFILE_NOT_OPEN, "fileName=" + m_fileName);
    }
}

PagedReader& ImageFileImpl::pages() {
    checkOpen();
    return *m_pages;
}

} // namespace e57::detail
