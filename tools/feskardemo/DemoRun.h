// One run of feskar-demo: a folder with drive root, settings, login file and Operator database,
// the simulated Operator and Orvalis host on free ports, build/bin/feskar started against them,
// the scenario played once the interface is ready, and the transcript printed.
#pragma once

#include <cstdio>
#include <string>

namespace feskardemo {

struct DemoOptions {
    std::string scenarioPath; // empty: the built-in scenario
    bool offline = false;     // the Operator refuses; "Work Offline?" is answered Yes
    std::string keep;         // work in (and keep) this folder; empty: a temporary one
    std::string feskar;       // the program
    int stepTimeoutMs = 60000;
};

// Prints the transcript to `out`; the exit status: 0 ok; 1 a step failed, feskar did not end with 0
// or the Operator saw a protocol violation (each said on standard error); 2 a scenario line that is
// no step. A run that cannot be set up throws. Each wait says on standard error what it waits for.
int RunDemo(const DemoOptions& options, std::FILE* out);

} // namespace feskardemo
