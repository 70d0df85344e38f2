// gandor-config --scenario FILE --script FILE [--language 0|7] [--reads] [--framework]
// Loads build/lib/libgandor.so as an outside caller does (dlopen, the export by name), installs the
// simulated device framework of the scenario and runs EthernetConfigurationDialog with the scripted
// user of the script (sim/user/UserScript.h). Prints JSON Lines: the dialogs and pages as they show,
// every parameter write and command the framework receives (reads with --reads; enumerations, opens
// and releases with --framework), every expectation's outcome, faults of the script's run, and the
// end with the export's result. The password's bytes and the text typed into it are never printed.
// Exit 0 when the script ran through with every expectation met, 1 otherwise, 2 on bad arguments or
// a bad scenario or script.
#include "platform/json/JsonObject.h"
#include "platform/win32/WinTypes.h"
#include "sim/gateway/ScenarioFile.h"
#include "sim/gateway/SimulatedFramework.h"
#include "sim/user/ScriptedUser.h"
#include "tools/common/CommandLine.h"
#include "tools/gandor-config/ConfigOptions.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr std::uintmax_t kMaxInput = 16u << 20;

using ConfigurationDialog = int (*)(WORD language, HWND parent);

std::optional<std::string> readFile(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || size > kMaxInput || !file) {
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void printLine(const std::string& line) {
    std::cout << line << '\n' << std::flush;
}

int failWith(const std::string& error, int code) {
    tvx::cli::PrintLine(tvx::JsonObject(tvx::JsonObject::Spacing::Compact).text("error", error.c_str()));
    return code;
}

// Prints the framework's calls that are new since the last time, in the order they came.
class CallPrinter {
public:
    CallPrinter(const Sim::Gateway::SimulatedFramework& framework, const GandorConfig::Options& options)
        : m_framework(framework), m_options(options) {}

    void PrintNew() {
        const auto& calls = m_framework.Calls();
        const auto& frameworkCalls = m_framework.FrameworkCalls();
        while (m_parameters < calls.size() || m_frameworks < frameworkCalls.size()) {
            if (m_frameworks < frameworkCalls.size() &&
                frameworkCalls[m_frameworks].parameterCallsBefore <= m_parameters) {
                if (m_options.framework) {
                    printLine(Sim::Gateway::FrameworkCallLine(frameworkCalls[m_frameworks]));
                }
                ++m_frameworks;
                continue;
            }
            const Sim::Gateway::ParameterCall& call = calls[m_parameters++];
            if (call.kind != Sim::Gateway::ParameterCall::Kind::Read || m_options.reads) {
                printLine(Sim::Gateway::CallLine(call));
            }
        }
    }

private:
    const Sim::Gateway::SimulatedFramework& m_framework;
    const GandorConfig::Options& m_options;
    std::size_t m_parameters = 0;
    std::size_t m_frameworks = 0;
};

std::string eventLine(const Sim::User::UserEvent& event) {
    tvx::JsonObject line(tvx::JsonObject::Spacing::Compact);
    switch (event.kind) {
    case Sim::User::UserEvent::Kind::Dialog:
        line.text("event", "dialog").text("caption", event.caption.c_str());
        break;
    case Sim::User::UserEvent::Kind::Page:
        line.text("event", "page").text("caption", event.caption.c_str());
        break;
    case Sim::User::UserEvent::Kind::Expect:
        line.text("event", "expect").integer("line", event.line).boolean("ok", event.ok);
        break;
    case Sim::User::UserEvent::Kind::Fault:
        line.text("event", "fault");
        if (event.line != 0) {
            line.integer("line", event.line);
        }
        line.text("fault", event.fault.c_str());
        break;
    }
    return line.close();
}

// The module beside this program's folder: build/lib for build/bin.
std::string modulePath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("libgandor.so")
                 : (self.parent_path().parent_path() / "lib" / "libgandor.so").string();
}

// Shows the configuration dialog of the module to the scripted user, in the scenario's framework.
int Run(const GandorConfig::Options& options) {
    const std::optional<std::string> scenarioText = readFile(options.scenario);
    if (!scenarioText) {
        return failWith(options.scenario + ": cannot be read", tvx::cli::kWrongUsage);
    }
    const std::optional<std::string> scriptText = readFile(options.script);
    if (!scriptText) {
        return failWith(options.script + ": cannot be read", tvx::cli::kWrongUsage);
    }
    std::optional<Sim::Gateway::Scenario> scenario;
    std::vector<Sim::User::UserStep> steps;
    try {
        scenario = Sim::Gateway::ReadScenario(*scenarioText);
    } catch (const Sim::Gateway::JsonInputError& error) {
        return failWith(options.scenario + ": " + error.what(), tvx::cli::kWrongUsage);
    }
    try {
        steps = Sim::User::ReadUserScript(*scriptText);
    } catch (const Sim::User::UserScriptError& error) {
        return failWith(options.script + ": " + error.what(), tvx::cli::kWrongUsage);
    }

    void* module = dlopen(modulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return failWith(std::string("the gateway module cannot be loaded: ") + dlerror(), tvx::cli::kFailed);
    }
    const auto configure =
        reinterpret_cast<ConfigurationDialog>(dlsym(module, "EthernetConfigurationDialog"));
    if (configure == nullptr) {
        return failWith("the gateway module has no EthernetConfigurationDialog", tvx::cli::kFailed);
    }
    if (std::string error; !options.view.Start(error)) {
        return failWith(error, tvx::cli::kFailed);
    }
    Sim::Gateway::SimulatedFramework framework(std::move(*scenario));
    framework.Install();
    CallPrinter printer(framework, options);
    int events = 0;
    Sim::User::ScriptedUser user(std::move(steps), [&](const Sim::User::UserEvent& event) {
        printer.PrintNew();
        printLine(eventLine(event));
        options.view.After(events++);
    });
    const int result = configure(options.language, nullptr);
    printer.PrintNew();
    user.Finish();
    tvx::cli::PrintLine(
        tvx::JsonObject(tvx::JsonObject::Spacing::Compact).text("event", "end").integer("result", result));
    // The module stays loaded: its objects may still be named by the platform's tables at exit.
    return user.Succeeded() ? tvx::cli::kDone : tvx::cli::kFailed;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "gandor-config"};
    tvx::cli::Describe(app,
                       "Runs the gateway module's configuration dialog with a scripted user on a simulated "
                       "device framework, printing the dialogs, the parameter writes and the outcome.",
                       "gandor-config --scenario sim/gateway/scenarios/hall.json --script "
                       "sim/gateway/scenarios/change-mode.txt");
    GandorConfig::Options options;
    GandorConfig::AddOptions(app, options);
    return tvx::cli::Run(app, argc, argv, [&] { return Run(options); });
}
