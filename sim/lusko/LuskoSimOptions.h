// The command line of lusko-sim.
#pragma once

#include "sim/vxscanner/ApiDispatcher.h"
#include "tools/common/DialogView.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tvx::sim {

struct LuskoSimOptions {
    // Collection, group, target, cloud name, STL path.
    std::vector<std::string> names{"", "Main", "P1", "MetraCloud", "c:\\Orvalis Data\\STL\\MetraMesh"};
    bool sendCloud = true;
    bool sendStl = true;
    std::optional<std::string> lengthUnit; // none: no "LengthUnit" value
    std::optional<std::string> probeName = "HP-6";
    float probeDiameterMm = 6.0f;
    DispatchConfig dispatch;
    bool points = false;      // clouds with every point
    bool logonDialog = false; // no host on the command line: the logon dialog chooses
    bool full = false;        // every open dialog's whole state after each step
    // The host's collections (--collection NAME:GROUP,...), the first the active one.
    std::vector<std::pair<std::string, std::vector<std::string>>> collections;
    std::string script = "-";
    tvx::cli::DialogView view; // --png, or the display
};

// Describes lusko-sim on the app and reads its options into `options`.
void AddLuskoSimOptions(CLI::App& app, LuskoSimOptions& options);

} // namespace tvx::sim
