/*
 * Keeps a scan's headers and point blocks and archives them as two counts followed by the records
 * themselves. New points go into the last block, and another block is started once that one is
 * full. Storing and loading follow the same order: version byte, counts, headers, blocks.
 */
#include "pointcloud/records/tvxE57PointCloud.h"

#include "pointcloud/records/Exchange.h"

#include <string>

namespace {

// Reads each record completely before it joins the vector and reserves nothing from the count, so
// a stream that ends early throws with only whole records kept.
template <class T> void loadEach(CArchive& ar, LONG count, std::vector<std::unique_ptr<T>>& into) {
    for (LONG i = 0; i < count; ++i) {
        auto item = std::make_unique<T>();
        item->Serialize(ar);
        into.push_back(std::move(item));
    }
}

void checkCount(LONG count, const char* what) {
    if (count < 0) {
        throw CArchiveException(CArchiveException::genericException,
                                std::string("negative ") + what + " count " + std::to_string(count));
    }
}

} // namespace

tvxE57Point* tvxE57PointCloud::NewBlockRecord() {
    m_blocks.push_back(std::make_unique<tvxE57PointBlock>());
    return m_blocks.back()->NewPoint();
}

void tvxE57PointCloud::Clear() {
    m_headers.clear();
    m_blocks.clear();
}

void tvxE57PointCloud::RemoveBlocks() {
    m_blocks.clear();
}

std::int64_t tvxE57PointCloud::PointCount() const {
    const tvxE57PointBlock* current = CurrentBlock();
    if (current == nullptr) {
        return 0;
    }
    // Counts the blocks before the last as full: three blocks with 120 points in the last give 2 x
    // 50,000 + 120 = 100,120.
    return static_cast<std::int64_t>(m_blocks.size() - 1) * tvxE57PointBlock::kCapacity + current->Count();
}

void tvxE57PointCloud::StoreLead(CArchive& ar, LONG blockCount) {
    tvx::ExchangeVersion(ar, 0);
    ar << static_cast<LONG>(m_headers.size()) << blockCount;
    for (const auto& header : m_headers) {
        header->Serialize(ar);
    }
}

void tvxE57PointCloud::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        StoreLead(ar, static_cast<LONG>(m_blocks.size()));
        for (const auto& block : m_blocks) {
            block->Serialize(ar);
        }
        return;
    }
    tvx::ExchangeVersion(ar, 0);
    LONG headerCount = 0;
    LONG blockCount = 0;
    ar >> headerCount >> blockCount;
    checkCount(headerCount, "header");
    checkCount(blockCount, "block");
    // Both counts are checked before the old contents go, so a negative count leaves the cloud as
    // it was.
    Clear();
    loadEach(ar, headerCount, m_headers);
    loadEach(ar, blockCount, m_blocks);
}
