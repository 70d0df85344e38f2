// The scenario of a simulated framework as a JSON file:
//   {"control": true, "reportedAdapters": 3, "adapters": [{"id": "0x100000001", "type": 2, "name": "LAN 1",
//    "opens": true, "reportedGateways": 2, "gateways": [{"address": "0xC0A80064", "name": "Hall 3",
//    "parameters": {"201": {"ip": "192.168.0.100"}}, "baudTable": [{"rate": "115200", "code": 7, "first": 1,
//    "second": 1}, {"hex": "..."}], "fail": {"read": [1902], "write": [], "command": [100000], "call": [12]},
//    "ports": [1]}]}]}
// Only "adapters" is required, and in it each adapter's "id" and each gateway's "address" (numbers or
// "0x" texts). A parameter's value is one of {"byte": 0..255}, {"number": 32 bits, stored big-endian},
// {"ip": "a.b.c.d"}, {"text": "..."} (stored as Windows-1252), {"mac": "00:11:22:33:44:55"},
// {"firmware": "2.13b"} (major, minor and the letter) or {"hex": "c0a8"}. Names hold at most 256
// characters. Unknown keys are faults.
#pragma once

#include "sim/gateway/JsonValue.h"
#include "sim/gateway/Scenario.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sim::Gateway {

// Throws JsonInputError naming the line of the first fault.
Scenario ReadScenario(std::string_view json);
// The same from a parsed file whose top level may also hold the keys named (read by their caller).
Scenario ReadScenario(const JsonValue& root, const std::vector<std::string>& moreKeys);

// The scenario as one line of JSON that ReadScenario reads back to the same scenario: ids and
// addresses as "0x" texts, texts as {"text": ...}, every other value and baud entry as {"hex": ...}.
std::string WriteScenario(const Scenario& scenario);

// "a.b.c.d" with four decimal fields of 0..255 as the number whose highest byte is a.
std::optional<DWORD> ParseDottedAddress(std::string_view text);

} // namespace Sim::Gateway
