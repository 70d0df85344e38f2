// One scan (or one part of it) in a converted file: its data headers and its point blocks.
#pragma once

#include "platform/mfc/CObject.h"
#include "pointcloud/records/tvxE57DataHeader.h"
#include "pointcloud/records/tvxE57PointBlock.h"

#include <cstdint>
#include <memory>
#include <vector>

class tvxE57PointCloud : public CObject {
    DECLARE_SERIAL(tvxE57PointCloud)

public:
    tvxE57PointCloud() = default;
    ~tvxE57PointCloud() override = default;

    // Takes ownership of a header.
    void AddHeader(std::unique_ptr<tvxE57DataHeader> header) { m_headers.push_back(std::move(header)); }

    // The next free point: the current block's next one, or the first of a new block when the
    // current one is full or there is none. It holds its constructed values until filled.
    tvxE57Point* NewPointRecord() {
        tvxE57PointBlock* block = CurrentBlock();
        if (block == nullptr || block->IsFull()) {
            return NewBlockRecord();
        }
        return block->NewPoint();
    }

    // Deletes every header and block.
    void Clear();
    // Deletes every block and keeps the headers (after an intermediate write).
    void RemoveBlocks();

    // Points stored: (blocks - 1) x 50,000 + the current block's count.
    std::int64_t PointCount() const;

    const std::vector<std::unique_ptr<tvxE57DataHeader>>& Headers() const { return m_headers; }
    const std::vector<std::unique_ptr<tvxE57PointBlock>>& Blocks() const { return m_blocks; }
    tvxE57PointBlock* CurrentBlock() const { return m_blocks.empty() ? nullptr : m_blocks.back().get(); }

    // What a record holds before its blocks: BYTE 0, int32 header count, int32 block count, the
    // headers' fields. A writer that streams the blocks after it writes this part on its own.
    void StoreLead(CArchive& ar, LONG blockCount);

    // BYTE 0, int32 header count, int32 block count, the headers' fields, the blocks' fields, with
    // no object references. Loading replaces the contents, creating one header or block at a time,
    // so a count larger than the stream ends at the end of the stream.
    void Serialize(CArchive& ar) override;

private:
    // The first point of a new block appended to the cloud.
    tvxE57Point* NewBlockRecord();

    std::vector<std::unique_ptr<tvxE57DataHeader>> m_headers;
    std::vector<std::unique_ptr<tvxE57PointBlock>> m_blocks;
};
