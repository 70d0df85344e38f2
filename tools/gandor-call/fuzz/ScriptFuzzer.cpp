// Reads fuzzed scripts (a fault must come as ScriptError) and runs what was read against a simulated
// gateway that holds one text and one address.
#include "gateway/CControl.h"
#include "sim/gateway/SimulatedFramework.h"
#include "tools/gandor-call/GatewayScript.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<GandorCall::ScriptCall> calls;
    try {
        calls = GandorCall::ReadScript(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const GandorCall::ScriptError&) {
        return 0;
    }
    Sim::Gateway::GatewaySpec gateway;
    gateway.addressLow = 1;
    gateway.parameters[104] = {{'G', 'W'}, true};
    gateway.parameters[201] = {{10, 0, 0, 7}, false};
    Sim::Gateway::AdapterSpec adapter;
    adapter.gateways = {gateway};
    Sim::Gateway::Scenario scenario;
    scenario.adapters = {adapter};
    Sim::Gateway::SimulatedFramework framework(scenario);
    Quorix::IAdapter* opened = framework.OpenAdapter(2, 0, 0);
    Quorix::Gateway::Ethernet::CControl control;
    Quorix::Gateway::IEthernet* ethernet = control.CreateEthernet(opened, 1, 0);
    for (GandorCall::ScriptCall& call : calls) {
        GandorCall::RunCall(*ethernet, call);
    }
    ethernet->Release();
    opened->Release();
    return 0;
}
