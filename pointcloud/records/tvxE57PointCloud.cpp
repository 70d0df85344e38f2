#include "tvxE57PointCloud.h"

#include "Exchange.h"

#include <string>

namespace {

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
    tvxE57PointBlock* block = m_blocks.back().get();
    return &block->m_points[block->m_count++];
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
    return static_cast<std::int64_t>(m_blocks.size() - 1) * tvxE57PointBlock::kCapacity + current->m_count;
}

void tvxE57PointCloud::Serialize(CArchive& ar) {
    tvx::ExchangeVersion(ar, 0);
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_headers.size()) << static_cast<LONG>(m_blocks.size());
        for (const auto& header : m_headers) {
            header->Serialize(ar);
        }
        for (const auto& block : m_blocks) {
            block->Serialize(ar);
        }
        return;
    }
    LONG headerCount = 0;
    LONG blockCount = 0;
    ar >> headerCount >> blockCount;
    checkCount(headerCount, "header");
    checkCount(blockCount, "block");
    Clear();
    loadEach(ar, headerCount, m_headers);
    loadEach(ar, blockCount, m_blocks);
}
