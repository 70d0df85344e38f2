/*
 * Moves batches round a cycle: Add fills a free or new one and pushes it to the workers, Next pops
 * the oldest, lends it to the caller and reclaims it on the following call.
 */
#include "ptx/PtxPointPipeline.h"

#include <algorithm>

namespace tvx {
namespace {

// With the batch count this bounds the text in flight; a batch that grew far beyond a full one
// for a long line is not kept for reuse.
constexpr std::size_t kMaxBytesInFlight = std::size_t{4} << 20;
constexpr std::size_t kBatchesPerWorker = 3;

} // namespace

// Four workers give a limit of 12 batches. A scan that fits one batch, or zero workers, gives a
// limit of 1 and no threads.
PtxPointPipeline::PtxPointPipeline(const PtxParallelism& parallelism, const PtxPointLineConverter& converter,
                                   std::int64_t scanLines)
    : m_maxBatches(scanLines > static_cast<std::int64_t>(parallelism.linesPerBatch)
                       ? std::max<std::size_t>(parallelism.workers * kBatchesPerWorker, 1)
                       : 1),
      m_workers(m_maxBatches > 1 ? parallelism.workers : 0,
                [&converter](PtxLineBatch& batch) { batch.Convert(converter); }) {}

void PtxPointPipeline::Add(std::string_view text, std::size_t lines, std::int64_t firstLineNumber,
                           std::int64_t startPosition) {
    std::unique_ptr<PtxLineBatch> batch;
    if (m_free.empty()) {
        batch = std::make_unique<PtxLineBatch>();
    } else {
        batch = std::move(m_free.back());
        m_free.pop_back();
    }
    batch->Assign(text, lines, firstLineNumber, startPosition);
    m_bytesInFlight += batch->TextBytes();
    m_workers.Push(std::move(batch));
}

const PtxLineBatch* PtxPointPipeline::Next(bool all) {
    // Reclaimed only now because the caller was still reading it; one whose text buffer exceeds
    // 256 KiB is freed by the reset below.
    if (m_returned != nullptr && m_returned->TextCapacity() <= 2 * kBatchBytes) {
        m_free.push_back(std::move(m_returned));
    }
    m_returned.reset();
    const std::size_t inFlight = m_workers.InFlight();
    // With a limit of 1, each batch added comes straight back.
    if (inFlight == 0 || (!all && inFlight < m_maxBatches && m_bytesInFlight < kMaxBytesInFlight)) {
        return nullptr;
    }
    m_returned = m_workers.Pop();
    m_bytesInFlight -= m_returned->TextBytes();
    return m_returned.get();
}

} // namespace tvx
