// The point lines of one scan on their way from the line reader to the scan's cloud: the reading
// thread adds batches of lines, the workers convert them (and so does the reading thread rather
// than wait for them), and the reading thread takes the converted batches back in the order of
// the lines. Bounded: a few batches, at most a few
// megabytes of text, are in flight; past that Next returns the oldest batch before more lines
// may be added.
#pragma once

#include "ptx/OrderedWorkers.h"
#include "ptx/PtxLineBatch.h"
#include "ptx/PtxParallelism.h"
#include "ptx/PtxPointLine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tvx {

class PtxPointPipeline {
public:
    // A batch is full at this much text (or a line beyond it).
    static constexpr std::size_t kBatchBytes = std::size_t{128} << 10;

    // Workers start only for a scan of more than one batch of lines.
    PtxPointPipeline(const PtxParallelism& parallelism, const PtxPointLineConverter& converter,
                     std::int64_t scanLines);

    // Whole lines as PtxLineReader::ReadLines hands them out (see PtxLineBatch::Assign).
    void Add(std::string_view text, std::size_t lines, std::int64_t firstLineNumber,
             std::int64_t startPosition);

    // The oldest converted batch once the limit of lines in flight is reached, or, with all set,
    // while any batch added is not yet returned (the last lines of the scan); otherwise null. The
    // batch stays valid until the next call.
    const PtxLineBatch* Next(bool all = false);

private:
    const std::size_t m_maxBatches;
    std::vector<std::unique_ptr<PtxLineBatch>> m_free; // emptied batches for reuse
    std::unique_ptr<PtxLineBatch> m_returned;          // the batch Next returned last
    std::size_t m_bytesInFlight = 0;
    OrderedWorkers<PtxLineBatch> m_workers; // last: stopped before the batches above go
};

} // namespace tvx
