// One casmir-dialog run: the simulated projectors (the first opened) behind the real projector class, the
// calibration object and calibration the export works on, and the JSON Lines of what happened.
#pragma once

#include "platform/win32/driver/DialogDriver.h"
#include "tools/common/DialogView.h"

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
    std::vector<double> pose{0, 0, 0, 0, 0, -2500}; // degrees, mm
    std::vector<std::pair<std::string, std::uint64_t>> device;
    bool edit = false; // calibration properties: editable; properties sheet: parameter page in edit mode
    std::optional<std::string> bitmaps; // folder for the bitmap statics' images
    std::optional<std::string> saveObject;
    std::optional<std::string> saveCalibration;
    bool deviceLog = true;
    bool full = false;                 // every dialog's whole state after each step
    tvx::cli::DialogView view;         // --png, or the display
    std::optional<std::string> script; // "-" for standard input
};

// The names of the exports a run can open.
std::vector<std::string> ExportNames();

// Runs the export with the script's steps and prints the lines; 0, or 1 when a step failed. A
// set-up that fails throws (a setting the projector does not know as tvx::cli::UsageError).
int Run(const Options& options, std::FILE* out);

// The whole program on its command line, printing to `out`; the exit status (tools/common/CommandLine.h).
int Main(int argc, char** argv, std::FILE* out);

} // namespace CasmirDialog
