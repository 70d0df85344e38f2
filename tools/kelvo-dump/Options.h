// The command line of kelvo-dump.
#pragma once

#include "tools/kelvo-dump/ProjectGenerator.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace KelvoDump {

struct Options {
    std::string recordClass = "GPhotogrammetryProject";
    bool imageObs = true;
    std::string locale; // empty: the classic locale
    std::string savePath;
    bool summary = false;
    bool compare = false;
    std::optional<ProjectShape> generate;
    std::uint64_t seed = 1;
    std::vector<std::string> inputs; // FILE or "-"; two with compare
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError for a command line kelvo-dump does not take.
Options ParseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

} // namespace KelvoDump
