// The command line of kelvo-dump.
#pragma once

#include "tools/common/CommandLine.h"
#include "tools/kelvo-dump/ProjectGenerator.h"

#include <cstdint>
#include <optional>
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

// Adds kelvo-dump's options to the app, read into options.
void AddOptions(CLI::App& app, Options& options);

// What the options alone cannot tell: how many inputs the run takes and which record class it
// compares or generates. Throws tvx::cli::UsageError.
void CheckOptions(const Options& options);

} // namespace KelvoDump
