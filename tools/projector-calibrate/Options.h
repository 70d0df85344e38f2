// The command line of projector-calibrate: a command (synth, show or fit) and its options.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace CalibrateTool {

// A list of numbers is empty when its option was not given.
struct Options {
    std::string command;
    std::string targets;
    unsigned format = 1; // 0 calibration object file, 1 target list
    std::vector<double> anglesDeg;
    std::vector<double> translation;
    // synth
    std::vector<double> scaling{45.0, 45.0};
    double noise = 0.0;
    std::uint64_t seed = 1;
    // show and fit
    double maxAngle = 42.0;
    std::string calibrationIni;
    std::vector<double> areaStart;
    std::vector<double> areaLength;
    std::string angles;
    std::vector<std::vector<double>> clips;
    std::string saveIni;
    std::string saveObject;
    std::string saveList;
    std::string svg;
};

// Adds the commands with their options to the tool's command line; after the parse, options
// holds the command given and its values. The options refer to `options`, which must outlive the
// parse.
void AddCommands(CLI::App& app, Options& options);

} // namespace CalibrateTool
