// build/bin/feskar-demo [--scenario FILE] [--offline] [--keep DIR] [--dump-settings FILE]
// Runs build/bin/feskar against the simulated LPT Operator and Orvalis host and prints one JSON
// Lines transcript (see tools/feskardemo/DemoRun.h); --dump-settings prints a settings archive as
// JSON instead. Exit 0 ok, 1 a step failed, 2 bad usage, 3 a protocol violation at the Operator.
#include "tools/feskardemo/DemoRun.h"
#include "tools/feskardemo/SettingsDump.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: feskar-demo [--scenario FILE] [--offline] [--keep DIR] [--dump-settings FILE]\n");
    return feskardemo::kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    feskardemo::DemoOptions options;
    std::string dump;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--offline") {
            options.offline = true;
        } else if (i + 1 < argc && arg == "--scenario") {
            options.scenarioPath = argv[++i];
        } else if (i + 1 < argc && arg == "--keep") {
            options.keep = argv[++i];
        } else if (i + 1 < argc && arg == "--dump-settings") {
            dump = argv[++i];
        } else {
            return usage();
        }
    }
    if (!dump.empty()) {
        std::string error;
        const std::string json = feskardemo::SettingsJson(dump, error);
        if (json.empty()) {
            std::fprintf(stderr, "feskar-demo: %s\n", error.c_str());
            return feskardemo::kExitStepFailed;
        }
        std::printf("%s\n", json.c_str());
        return feskardemo::kExitOk;
    }
    options.feskar = (std::filesystem::canonical("/proc/self/exe").parent_path() / "feskar").string();
    return feskardemo::RunDemo(options, stdout);
}
