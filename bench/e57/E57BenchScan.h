// The scan the E57 benchmarks read: cartesian x, y, z (doubles, or scaled integers of 21 bits:
// +-100 m at 0.1 mm), cartesianInvalidState 0..2, intensity as a double 0..1 and colorRed/Green/Blue
// 0..255, with intensity and colour limits; values look random but are computed from the index.
#pragma once

#include <cstdint>
#include <string>

namespace tvx::bench {

void WriteBenchScan(const std::string& path, std::uint64_t points, bool scaledCoordinates);

// Reads every record of the file's first scan in chunks of 5,000 the way the converter does
// (double buffers for values, int64 for the invalid state, conversion on, scaling on for scaled
// integers); the number of records read.
std::uint64_t ReadBenchScan(const std::string& path);

} // namespace tvx::bench
