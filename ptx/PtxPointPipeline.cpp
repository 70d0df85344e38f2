#include "PtxPointPipeline.h"

#include <algorithm>
#include <utility>

namespace tvx {
namespace {

// A batch is full at this much text; together with the batch count this bounds the text in
// flight, and a batch that grew far beyond it for one long line is not kept for reuse.
constexpr std::size_t kBatchBytes = std::size_t{128} << 10;
constexpr std::size_t kMaxBytesInFlight = std::size_t{4} << 20;
constexpr std::size_t kBatchesPerWorker = 3;

} // namespace

PtxPointPipeline::PtxPointPipeline(const PtxParallelism& parallelism, const PtxPointLineConverter& converter,
                                   std::int64_t scanLines)
    : m_linesPerBatch(std::max<std::size_t>(parallelism.linesPerBatch, 1)),
      m_maxBatches(scanLines > static_cast<std::int64_t>(m_linesPerBatch)
                       ? std::max<std::size_t>(parallelism.workers * kBatchesPerWorker, 1)
                       : 1),
      m_current(NewBatch()), m_workers(m_maxBatches > 1 ? parallelism.workers : 0,
                                       [&converter](PtxLineBatch& batch) { batch.Convert(converter); }) {}

void PtxPointPipeline::Add(std::string_view line, std::int64_t lineNumber, std::int64_t positionAfter) {
    m_current->Add(line, lineNumber, positionAfter);
    if (m_current->Lines() >= m_linesPerBatch || m_current->TextBytes() >= kBatchBytes) {
        PushCurrent();
    }
}

const PtxLineBatch* PtxPointPipeline::Next(bool all) {
    if (m_returned != nullptr) {
        if (m_returned->TextCapacity() <= 2 * kBatchBytes) {
            m_returned->Clear();
            m_free.push_back(std::move(m_returned));
        }
        m_returned.reset();
    }
    if (all && m_current->Lines() > 0) {
        PushCurrent();
    }
    const std::size_t inFlight = m_workers.InFlight();
    if (inFlight == 0 || (!all && inFlight < m_maxBatches && m_bytesInFlight < kMaxBytesInFlight)) {
        return nullptr;
    }
    m_returned = m_workers.Pop();
    m_bytesInFlight -= m_returned->TextBytes();
    return m_returned.get();
}

void PtxPointPipeline::PushCurrent() {
    m_bytesInFlight += m_current->TextBytes();
    m_workers.Push(std::exchange(m_current, NewBatch()));
}

std::unique_ptr<PtxLineBatch> PtxPointPipeline::NewBatch() {
    if (m_free.empty()) {
        return std::make_unique<PtxLineBatch>();
    }
    std::unique_ptr<PtxLineBatch> batch = std::move(m_free.back());
    m_free.pop_back();
    return batch;
}

} // namespace tvx
