// The logical byte space of an E57 file. The file is a sequence of 1024-byte physical pages, each
// holding 1020 logical bytes followed by the CRC-32C of those bytes (stored big-endian); logical
// offset L lies at physical offset (L / 1020) * 1024 + L % 1020.
//
// Pages are read in blocks of kBlockPages (one large sequential read) and each page's checksum is
// checked when its block is loaded; a few blocks stay cached so that the bytestreams of one packet,
// read one after the other, do not reload it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace e57::detail {

class ByteSource;

class PagedReader {
public:
    static constexpr std::uint64_t kPageSize = 1024;
    static constexpr std::uint64_t kPageData = 1020;
    static constexpr std::uint64_t kBlockPages = 128;
    static constexpr std::size_t kCachedBlocks = 4;

    // The source's size is a whole number of pages (the file header check comes first).
    explicit PagedReader(ByteSource& source);
    PagedReader(const PagedReader&) = delete;
    PagedReader& operator=(const PagedReader&) = delete;

    std::uint64_t logicalLength() const { return m_pageCount * kPageData; }
    // Copies size logical bytes at logicalOffset, checking the CRC of each page on first use.
    // Raises E57_ERROR_BAD_CHECKSUM or E57_ERROR_READ_FAILED; a range beyond logicalLength() is
    // E57_ERROR_INTERNAL (callers check ranges against the section they read).
    void read(std::uint64_t logicalOffset, std::byte* destination, std::size_t size);

    // The logical offset of a physical one; false when it points into a page's checksum.
    static bool physicalToLogical(std::uint64_t physical, std::uint64_t& logical);
    static std::uint64_t logicalToPhysical(std::uint64_t logical) {
        return logical / kPageData * kPageSize + logical % kPageData;
    }

private:
    struct Block {
        std::uint64_t index = UINT64_MAX; // block number, UINT64_MAX when empty
        std::uint64_t lastUse = 0;
        const std::byte* bytes = nullptr; // the block's physical pages
        std::vector<std::byte> storage;   // holds them unless the source is in memory
    };

    const Block& block(std::uint64_t index);

    ByteSource& m_source;
    std::uint64_t m_pageCount;
    std::array<Block, kCachedBlocks> m_blocks;
    std::size_t m_lastBlock = 0;
    std::uint64_t m_clock = 0;
};

} // namespace e57::detail
