// How the point lines of a scan are spread over threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>

namespace tvx {

struct PtxParallelism {
    // Threads that convert point lines while the reading thread reads the next ones and stores the
    // converted points in order; 0 converts them on the reading thread.
    unsigned workers = DefaultWorkers();
    // Lines handed to a worker at a time (fewer when they hold many bytes).
    std::size_t linesPerBatch = 2048;

    // A few: beyond four the reading thread, which stores every point, is the limit.
    static unsigned DefaultWorkers() { return std::min(std::thread::hardware_concurrency(), 4u); }
};

} // namespace tvx
