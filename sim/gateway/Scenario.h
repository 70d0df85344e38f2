// What a simulated device framework holds: adapters, each with its gateways, each gateway with its
// stored parameters, baud table, ports and the calls that are to fail. Tests build it directly;
// gandor-call reads it from a JSON file (sim/gateway/ScenarioFile.h).
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Sim::Gateway {

// A parameter's bytes as the device stores them; a text gets a terminator on reading when the
// reader's buffer has room for it.
struct StoredParameter {
    std::vector<BYTE> bytes;
    bool text = false;

    bool operator==(const StoredParameter&) const = default;
};

// The calls a gateway refuses: reads and data writes of these parameter ids, commands of these ids,
// and the parameter calls at these positions of the framework's record (counted from 1).
struct Failures {
    std::set<DWORD> reads;
    std::set<DWORD> writes;
    std::set<DWORD> commands;
    std::set<std::size_t> calls;

    bool operator==(const Failures&) const = default;
};

struct GatewaySpec {
    DWORD addressLow = 0;
    DWORD addressHigh = 0;
    std::u16string name;
    std::map<DWORD, StoredParameter> parameters;
    std::vector<std::vector<BYTE>> baudTable; // entries of 24 bytes
    Failures fail;
    std::vector<DWORD> ports;

    bool operator==(const GatewaySpec&) const = default;
};

struct AdapterSpec {
    DWORD idLow = 0;
    DWORD idHigh = 0;
    DWORD type = 2;
    std::u16string name;
    bool opens = true;
    std::optional<DWORD> reportedGateways; // a count to report instead of the records filled
    std::vector<GatewaySpec> gateways;

    bool operator==(const AdapterSpec&) const = default;
};

struct Scenario {
    bool control = true; // whether the framework installs a control at all
    std::optional<DWORD> reportedAdapters;
    std::vector<AdapterSpec> adapters;

    bool operator==(const Scenario&) const = default;
};

} // namespace Sim::Gateway
