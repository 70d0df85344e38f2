// The DXF file the benchmark reads: 1,000,000 LINE and ARC entities (about 100 MB), written once
// per run into /tmp and removed at exit.
#pragma once

#include <cstddef>
#include <string>

namespace CadBench {

struct BenchFile {
    std::string path;
    std::size_t bytes = 0;
    std::size_t entities = 0;
};

const BenchFile& DxfBenchFile();

} // namespace CadBench
