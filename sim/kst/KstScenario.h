// A simulated device framework with KST projectors behind its ports, as a JSON file: the gateway
// scenario (sim/gateway/ScenarioFile.h) with four more top-level keys:
//   "kst": [{"port": 1, "address": 1, "firmware": 215, "serial": "KST00001",
//            "pose": {"rotation": [9 numbers, row by row], "translation": [x, y, z]},
//            "targets": [[x, y, z], ...]}]            target positions in millimetres
//   "log": "FILE"    the projectors' port calls, one JSON line each
//   "svg": "FILE"    the last accepted frame in device angles
//   "frames": "DIR"  every accepted frame as DIR/frame-N.svg, N counted from 1 over all ports
// Only "port" and "address" of a projector are required. Unknown keys are faults.
#pragma once

#include "sim/gateway/Scenario.h"
#include "sim/projector/SearchModel.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sim::Kst {

struct KstDevice {
    DWORD port = 1;
    BYTE address = 1;
    unsigned firmware = 215;
    std::string serial;
    std::optional<Sim::Projector::Pose> pose;
    std::vector<std::array<double, 3>> targets;
};

struct KstScenario {
    Sim::Gateway::Scenario framework;
    std::vector<KstDevice> devices;
    std::string log;
    std::string svg;
    std::string frames;
};

// Throws Sim::Gateway::JsonInputError naming the line of the first fault.
KstScenario ReadKstScenario(std::string_view json);

} // namespace Sim::Kst
