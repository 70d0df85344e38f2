// One run of feskar-demo: a folder with drive root, settings, login file and Operator database,
// the simulated Operator and Orvalis host on free ports, build/bin/feskar started against them,
// the scenario played once the interface is ready, and the transcript printed.
#pragma once

#include <cstdio>
#include <string>

namespace feskardemo {

inline constexpr int kExitOk = 0;
inline constexpr int kExitStepFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitViolation = 3;

struct DemoOptions {
    std::string scenarioPath; // empty: the built-in scenario
    bool offline = false;     // the Operator refuses; "Work Offline?" is answered Yes
    std::string keep;         // work in (and keep) this folder; empty: a temporary one
    std::string feskar;       // the program
    int stepTimeoutMs = 60000;
};

// Prints the transcript to `out`; the exit code.
int RunDemo(const DemoOptions& options, std::FILE* out);

} // namespace feskardemo
