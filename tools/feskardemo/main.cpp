// build/bin/feskar-demo [--scenario FILE] [--offline] [--keep DIR] [--dump-settings FILE]
// Runs build/bin/feskar against the simulated LPT Operator and Orvalis host and prints one JSON
// Lines transcript (see tools/feskardemo/DemoRun.h); --dump-settings prints a settings archive as
// JSON instead. Exit 0 ok, 1 failed, 2 bad usage or a scenario line that is no step.
#include "tools/common/CommandLine.h"
#include "tools/feskardemo/DemoRun.h"
#include "tools/feskardemo/SettingsDump.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
    CLI::App app{"", "feskar-demo"};
    tvx::cli::Describe(
        app,
        "Runs build/bin/feskar against the simulated LPT Operator and Orvalis host on free ports, "
        "plays a scenario once the host hears the interface is ready, and prints one JSON Lines "
        "transcript: the Operator's and the host's lines, feskar's standard error, the files "
        "the run wrote and the end. Every wait is bounded (60 s) and said on standard error.",
        "feskar-demo --keep /tmp/feskar-run");
    feskardemo::DemoOptions options;
    std::string dump;
    app.add_option(
           "--scenario", options.scenarioPath,
           "the scenario: orvalis-host-sim's steps (the -nowait forms, since feskar answers no "
           "completion code), operator-expect TEXT and operator-send TEXT (default: the built-in one)")
        ->check(CLI::ExistingFile);
    app.add_flag("--offline", options.offline,
                 "the Operator refuses, \"Work Offline?\" is answered Yes and the built-in scenario is the "
                 "offline one");
    app.add_option("--keep", options.keep,
                   "work in this folder and keep it; a second run continues the first (default: a temporary "
                   "folder, removed)")
        ->type_name("DIR");
    app.add_option("--dump-settings", dump, "print this settings archive as one JSON object instead of a run")
        ->type_name("FILE");
    return tvx::cli::Run(app, argc, argv, [&]() -> int {
        if (!dump.empty()) {
            std::string error;
            const std::string json = feskardemo::SettingsJson(dump, error);
            if (json.empty()) {
                throw std::runtime_error(error);
            }
            std::printf("%s\n", json.c_str());
            return tvx::cli::kDone;
        }
        options.feskar = (std::filesystem::canonical("/proc/self/exe").parent_path() / "feskar").string();
        return feskardemo::RunDemo(options, stdout);
    });
}
