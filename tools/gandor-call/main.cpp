// gandor-call --scenario FILE [--adapter N] [--gateway N] [--script FILE]
// Installs a simulated device framework from the scenario, opens the Ethernet adapter N and makes the
// gateway object of its gateway N through the gateway module (OpenEthernetControl, CreateEthernet),
// then runs one operation per script line (standard input by default). Prints every device call and
// every operation's result as JSON Lines. Exit 0 when every line ran, 1 when the gateway object cannot
// be made, 2 on bad usage, a bad scenario or a bad script line.
#include "gateway/gandor/Exports.h"
#include "platform/json/JsonObject.h"
#include "platform/win32/LastError.h"
#include "sim/gateway/ScenarioFile.h"
#include "sim/gateway/SimulatedFramework.h"
#include "tools/common/CommandLine.h"
#include "tools/gandor-call/GatewayScript.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr DWORD kMaxRecords = 10;
constexpr std::size_t kMaxInput = 16u << 20;

struct Options {
    std::string scenario;
    std::string script; // empty: standard input
    DWORD adapter = 0;
    DWORD gateway = 0;
};

std::optional<std::string> readAll(std::istream& in) {
    std::string text;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxInput) {
            return std::nullopt;
        }
    }
    return text;
}

// A scenario or script that cannot be used: its line, and the tool ends with 2.
int failWith(const std::string& error) {
    tvx::cli::PrintLine(tvx::JsonObject(tvx::JsonObject::Spacing::Compact).text("error", error.c_str()));
    return tvx::cli::kWrongUsage;
}

// The line of a step that failed before the gateway object existed; the tool then ends with 1.
int stepFailed(const char* step, DWORD count = 0) {
    tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
    line.text("op", step).boolean("ok", false).integer("lastError", GetLastError());
    if (count != 0) {
        line.integer("count", count);
    }
    tvx::cli::PrintLine(line);
    return tvx::cli::kFailed;
}

class CallPrinter {
public:
    explicit CallPrinter(const Sim::Gateway::SimulatedFramework& framework) : m_framework(framework) {}
    void PrintNew() {
        const auto& calls = m_framework.Calls();
        for (; m_printed < calls.size(); ++m_printed) {
            std::cout << Sim::Gateway::CallLine(calls[m_printed]) << '\n';
        }
    }

private:
    const Sim::Gateway::SimulatedFramework& m_framework;
    std::size_t m_printed = 0;
};

// Runs the script on the gateway object that the options name.
int Run(const Options& options) {
    std::ifstream scenarioFile(options.scenario, std::ios::binary);
    const std::optional<std::string> scenarioText =
        scenarioFile ? readAll(scenarioFile) : std::optional<std::string>();
    if (!scenarioText) {
        return failWith(options.scenario + ": cannot be read");
    }
    std::optional<Sim::Gateway::Scenario> scenario;
    std::vector<GandorCall::ScriptCall> calls;
    try {
        scenario = Sim::Gateway::ReadScenario(*scenarioText);
    } catch (const Sim::Gateway::JsonInputError& error) {
        return failWith(options.scenario + ": " + error.what());
    }
    std::ifstream scriptFile;
    if (!options.script.empty()) {
        scriptFile.open(options.script, std::ios::binary);
    }
    const std::optional<std::string> scriptText = options.script.empty() ? readAll(std::cin)
                                                  : scriptFile           ? readAll(scriptFile)
                                                                         : std::nullopt;
    if (!scriptText) {
        return failWith((options.script.empty() ? "standard input" : options.script) + ": cannot be read");
    }
    try {
        calls = GandorCall::ReadScript(*scriptText);
    } catch (const GandorCall::ScriptError& error) {
        return failWith((options.script.empty() ? "standard input" : options.script) + ": " + error.what());
    }

    Sim::Gateway::SimulatedFramework framework(std::move(*scenario));
    framework.Install();
    CallPrinter printer(framework);
    Quorix::IControl* control = Quorix::OpenControl();
    if (control == nullptr) {
        return stepFailed("OpenControl");
    }
    Quorix::Record adapters[kMaxRecords] = {};
    const DWORD adapterCount = control->EnumerateAdapters(Quorix::kEthernetAdapter, adapters, kMaxRecords);
    if (options.adapter >= std::min(adapterCount, kMaxRecords)) {
        return stepFailed("EnumerateAdapters", adapterCount);
    }
    const Quorix::Record& adapterRecord = adapters[options.adapter];
    Quorix::IAdapter* adapter =
        control->OpenAdapter(Quorix::kEthernetAdapter, adapterRecord.low, adapterRecord.high);
    if (adapter == nullptr) {
        return stepFailed("OpenAdapter");
    }
    Quorix::Record gateways[kMaxRecords] = {};
    const DWORD gatewayCount = adapter->EnumerateGateways(gateways, kMaxRecords);
    if (options.gateway >= std::min(gatewayCount, kMaxRecords)) {
        adapter->Release();
        return stepFailed("EnumerateGateways", gatewayCount);
    }
    Quorix::Gateway::IEthernetControl* ethernetControl = OpenEthernetControl();
    if (ethernetControl == nullptr) {
        adapter->Release();
        return stepFailed("OpenEthernetControl");
    }
    SetLastError(0);
    Quorix::Gateway::IEthernet* gateway = ethernetControl->CreateEthernet(
        adapter, gateways[options.gateway].low, gateways[options.gateway].high);
    tvx::cli::PrintLine(tvx::JsonObject(tvx::JsonObject::Spacing::Compact)
                            .text("op", "CreateEthernet")
                            .boolean("ok", gateway != nullptr)
                            .integer("lastError", GetLastError()));
    if (gateway == nullptr) {
        adapter->Release();
        return tvx::cli::kFailed;
    }
    for (GandorCall::ScriptCall& call : calls) {
        const std::string line = GandorCall::RunCall(*gateway, call);
        printer.PrintNew();
        std::cout << line << '\n';
    }
    gateway->Release();
    adapter->Release();
    return tvx::cli::kDone;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "gandor-call"};
    tvx::cli::Describe(
        app,
        "Makes the gateway object of a simulated device framework through the gateway module and "
        "runs one of its operations per script line, printing every device call and result.",
        "echo 'GetDeviceName 32' | gandor-call --scenario sim/gateway/scenarios/hall.json");
    Options options;
    app.add_option("--scenario", options.scenario, "the simulated device framework, a JSON file")->required();
    app.add_option("--adapter", options.adapter, "the index of the Ethernet adapter")
        ->check(CLI::Range(DWORD{0}, kMaxRecords - 1));
    app.add_option("--gateway", options.gateway, "the index of the adapter's gateway")
        ->check(CLI::Range(DWORD{0}, kMaxRecords - 1));
    app.add_option("--script", options.script, "the operations, one per line (default: standard input)");
    return tvx::cli::Run(app, argc, argv, [&] { return Run(options); });
}
