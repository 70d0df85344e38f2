// What the program shows while a PTX file is read, and how it cancels.
#pragma once

#include <cstdint>

namespace tvx {

// Counters of one conversion.
struct PtxCounters {
    std::int64_t total = 0;   // points the scan headers announce (columns × rows)
    std::int64_t valid = 0;   // points stored
    std::int64_t invalid = 0; // seven-value lines with colour 0 0 0, skipped
    std::int64_t read = 0;    // point lines read, the one that ended a scan early included
};

class PtxReadObserver {
public:
    virtual ~PtxReadObserver() = default;

    // Before each scan header is read, with the 1-based number of that scan.
    virtual void ScanStarting(std::int64_t scanNumber) = 0;
    // Every 50,000th stored point of a scan, with the source position × 100.0 / its length.
    // Returning true cancels: the scan's points read so far are written and reading stops.
    virtual bool Progress(double percentage, const PtxCounters& counters) = 0;
};

} // namespace tvx
