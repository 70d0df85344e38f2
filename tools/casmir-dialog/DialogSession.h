// One casmir-dialog run: the simulated projectors (the first opened) behind the real projector class, the
// calibration object and calibration the export works on, and the JSON Lines of what happened.
#pragma once

#include "platform/win32/driver/DialogDriver.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace CasmirDialog {

struct Options {
    std::string exportName;
    LANGID language = 0;
    unsigned firmware = 215;
    std::vector<BYTE> devices{1}; // bus addresses of the simulated projectors; the first is opened
    DWORD capacity = 4;           // device records handed to the open dialog
    std::optional<std::string> objectFile;
    std::optional<std::string> calibrationFile;
    double pose[6] = {0, 0, 0, 0, 0, -2500}; // degrees, mm
    std::vector<std::pair<std::string, std::uint64_t>> device;
    bool edit = false; // calibration properties: editable; properties sheet: parameter page in edit mode
    std::optional<std::string> bitmaps; // folder for the bitmap statics' images
    std::optional<std::string> saveObject;
    std::optional<std::string> saveCalibration;
    bool deviceLog = true;
    std::optional<std::string> script; // "-" for standard input
};

// The options from the command line; nothing (with the reason in error) for bad usage.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string& error);

// Runs the export with the script's steps and prints the lines; the exit code (0, or 1 when a step
// failed; 2 when the export is unknown or the set-up failed).
int Run(const Options& options, std::FILE* out);

} // namespace CasmirDialog
