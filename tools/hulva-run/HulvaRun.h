// One hulva-run: Hulva's start-up in this process against the simulated host and the simulated
// LaserGuide component, on a manual clock, with a person's steps; JSON Lines of what happened.
#pragma once

#include "platform/win32/LocalTime.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace HulvaRun {

enum class Start { ok, unregistered, oleRun, noInterface, nullInterface, cancel };

struct Options {
    std::string root; // drive C: is ROOT/C/, settings are in ROOT/settings/
    std::optional<std::string> scene;
    std::optional<std::string> svg;
    std::optional<SYSTEMTIME> localTime;
    Start start = Start::ok;
    std::optional<std::string> script; // "-" for standard input
};

// The options from the command line; nothing (with the reason in error) for bad usage.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error);

// Runs the program and prints the lines; 0, or 1 when a step failed.
int Run(const Options& options, std::FILE* out);

} // namespace HulvaRun
