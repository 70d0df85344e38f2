// The peer DXF readers of the benchmark: each reads the file completely and keeps every LINE and
// ARC as a small record, as an application would; returns the number of entities kept.
#pragma once

#include <cstddef>
#include <string>

namespace CadBench {

std::size_t ReadWithDxflib(const std::string& path);
std::size_t ReadWithDime(const std::string& path);

} // namespace CadBench
