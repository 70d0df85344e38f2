/*
 * Copies logical byte ranges out of a file made of checksummed pages. read() cuts a request at
 * page boundaries and asks block() for the block around each page; block() answers from the cache
 * or loads and verifies the block in the least recently used slot. A source that exposes its bytes
 * in memory is used in place, otherwise the pages are read into the slot's storage. Reading
 * changes the cache, so threads sharing one reader need a lock.
 */
#include "platform/e57/detail/PagedReader.h"

#include "platform/e57/detail/ByteSource.h"
#include "platform/e57/detail/Crc32c.h"
#include "platform/e57/detail/Throw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace e57::detail {
namespace {

std::string hex32(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

} // namespace

PagedReader::PagedReader(ByteSource& source) : m_source(source), m_pageCount(source.size() / kPageSize) {}

bool PagedReader::physicalToLogical(std::uint64_t physical, std::uint64_t& logical) {
    // The last 4 bytes of a page have no logical offset. Physical 2100 is byte 52 of page 2 and
    // gives 2 * 1020 + 52 = 2092, while 2045 is byte 1021 of page 1 and is refused.
    if (physical % kPageSize >= kPageData) {
        return false;
    }
    logical = physical / kPageSize * kPageData + physical % kPageSize;
    return true;
}

const PagedReader::Block& PagedReader::block(std::uint64_t index) {
    ++m_clock;
    // Successive reads often stay in one block, so the last one used is tried before the search.
    if (m_blocks[m_lastBlock].index == index) {
        m_blocks[m_lastBlock].lastUse = m_clock;
        return m_blocks[m_lastBlock];
    }
    std::size_t victim = 0;
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        if (m_blocks[i].index == index) {
            m_lastBlock = i;
            m_blocks[i].lastUse = m_clock;
            return m_blocks[i];
        }
        if (m_blocks[i].lastUse < m_blocks[victim].lastUse) {
            victim = i;
        }
    }

    Block& b = m_blocks[victim];
    b.index = UINT64_MAX; // empty until every page checks
    const std::uint64_t firstPage = index * kBlockPages;
    // The last block may be short. firstPage has to be below m_pageCount or the subtraction wraps;
    // the range check in read() ensures it.
    const std::uint64_t pages = std::min(kBlockPages, m_pageCount - firstPage);
    const std::size_t bytes = static_cast<std::size_t>(pages * kPageSize);
    if (const std::byte* memory = m_source.data(); memory != nullptr) {
        b.bytes = memory + firstPage * kPageSize;
    } else {
        // Grown to a full block even for a short one, so a slot's storage is sized only once.
        if (b.storage.size() < bytes) {
            b.storage.resize(static_cast<std::size_t>(kBlockPages * kPageSize));
        }
        m_source.read(firstPage * kPageSize, b.storage.data(), bytes);
        b.bytes = b.storage.data();
    }
    // The whole block is verified at load time, so one bad page also fails reads of the other
    // pages in its block.
    for (std::uint64_t p = 0; p < pages; ++p) {
        const std::byte* page = b.bytes + p * kPageSize;
        const auto* c = reinterpret_cast<const unsigned char*>(page + kPageData);
        const std::uint32_t stored = std::uint32_t(c[0]) << 24 | std::uint32_t(c[1]) << 16 |
                                     std::uint32_t(c[2]) << 8 | std::uint32_t(c[3]);
        const std::uint32_t computed = crc32c(page, kPageData);
        if (stored != computed) {
            E57_THROW(E57_ERROR_BAD_CHECKSUM, "page " + std::to_string(firstPage + p) + " (file offset " +
                                                  std::to_string((firstPage + p) * kPageSize) + "): stored " +
                                                  hex32(stored) + ", computed " + hex32(computed));
        }
    }
    b.index = index;
    b.lastUse = m_clock;
    m_lastBlock = victim;
    return b;
}

void PagedReader::read(std::uint64_t logicalOffset, std::byte* destination, std::size_t size) {
    // Subtracting avoids an overflow of offset plus size. A read of 0 bytes exactly at the end is
    // allowed.
    if (logicalOffset > logicalLength() || size > logicalLength() - logicalOffset) {
        E57_THROW(E57_ERROR_INTERNAL, "logical range " + std::to_string(logicalOffset) + "+" +
                                          std::to_string(size) + " beyond the file");
    }
    while (size > 0) {
        const std::uint64_t page = logicalOffset / kPageData;
        const std::uint64_t inPage = logicalOffset % kPageData;
        const Block& b = block(page / kBlockPages);
        // Stops at the end of the page's data: 100 bytes at offset 1000 take 20 from page 0, then
        // 80 from page 1.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, kPageData - inPage));
        std::memcpy(destination, b.bytes + (page % kBlockPages) * kPageSize + inPage, n);
        destination += n;
        logicalOffset += n;
        size -= n;
    }
}

} // namespace e57::detail
