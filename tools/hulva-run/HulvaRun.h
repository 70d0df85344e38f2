// One hulva-run: Hulva's start-up in this process against the simulated host and the simulated
// LaserGuide component, on a manual clock, with a person's steps; JSON Lines of what happened.
#pragma once

#include "platform/win32/LocalTime.h"
#include "tools/common/DialogView.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace HulvaRun {

enum class Start { ok, unregistered, oleRun, noInterface, nullInterface, cancel };

struct Options {
    std::string root; // drive C: is ROOT/C/, settings are in ROOT/settings/; empty: a new temporary one
    std::optional<std::string> scene;
    std::optional<std::string> svg;
    std::optional<SYSTEMTIME> localTime;
    Start start = Start::ok;
    std::optional<std::string> script; // "-" for standard input
    tvx::cli::DialogView view;         // --png, or the display
};

// Runs the program and prints the lines; 0, or 1 when a step failed.
int Run(const Options& options, std::FILE* out);

// The whole program on its command line, printing to `out`; the exit status (tools/common/CommandLine.h).
int Main(int argc, char** argv, std::FILE* out);

} // namespace HulvaRun
