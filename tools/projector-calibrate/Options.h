// The command line of projector-calibrate: a command (synth, show or fit) and its options.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace CalibrateTool {

using Triple = std::array<double, 3>;

struct Options {
    std::string command;
    std::string targets;
    unsigned format = 1; // 0 calibration object file, 1 target list
    std::optional<Triple> anglesDeg;
    std::optional<Triple> translation;
    // synth
    std::array<double, 2> scaling{45.0, 45.0};
    double noise = 0.0;
    std::uint64_t seed = 1;
    // show and fit
    double maxAngle = 42.0;
    std::string calibrationIni;
    std::optional<Triple> areaStart;
    std::optional<Triple> areaLength;
    std::string angles;
    std::vector<std::array<double, 6>> clips;
    std::string saveIni;
    std::string saveObject;
    std::string saveList;
    std::string svg;
};

// Nothing, with error set, for an unknown command or option, a missing or bad value, or an option
// that the command does not take.
std::optional<Options> ParseOptions(std::span<const char* const> arguments, std::string& error);

} // namespace CalibrateTool
