// Runs the configuration of the hall scenario's gateway (sim/gateway/scenarios/hall.json) with the
// scripted user and collects what the simulated framework received and what the user saw.
#pragma once

#include "gateway/CControl.h"
#include "gateway/dialogs/EthernetConfiguration.h"
#include "platform/win32/WinRes.h"
#include "sim/gateway/ScenarioFile.h"
#include "sim/gateway/SimulatedFramework.h"
#include "sim/user/ScriptedUser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Quorix::Gateway::Ethernet::Testing {

// The first lines of every script: the access dialog opened with the hall gateway's password.
inline constexpr const char* kOpened = "dialog Open ethernet gateway\n"
                                       "type 1102 hall3\n"
                                       "expect 1 enabled\n"
                                       "ok\n"
                                       "dialog Ethernet Gateway Configuration\n";

inline Sim::Gateway::Scenario HallScenario() {
    std::ifstream file(HALL_SCENARIO);
    std::stringstream text;
    text << file.rdbuf();
    return Sim::Gateway::ReadScenario(text.str());
}

inline Sim::Gateway::GatewaySpec& HallGateway(Sim::Gateway::Scenario& scenario) {
    return scenario.adapters.at(0).gateways.at(0);
}

struct ConfigurationRun {
    int result = -1;
    std::vector<std::string> changes; // writes and commands by id, " failed" when refused
    std::vector<Sim::Gateway::ParameterCall> calls;
    std::vector<Sim::User::UserEvent> events;
    bool userSucceeded = false;

    // The captions of the dialogs and pages in the order they showed.
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const Sim::User::UserEvent& event : events) {
            if (event.kind == Sim::User::UserEvent::Kind::Dialog ||
                event.kind == Sim::User::UserEvent::Kind::Page) {
                shown.push_back(event.caption);
            }
        }
        return shown;
    }
    bool Read(DWORD id) const {
        for (const Sim::Gateway::ParameterCall& call : calls) {
            if (call.kind == Sim::Gateway::ParameterCall::Kind::Read && call.id == id) {
                return true;
            }
        }
        return false;
    }
};

inline ConfigurationRun RunConfiguration(Sim::Gateway::Scenario scenario, const std::string& script,
                                         LANGID language = LANG_NEUTRAL) {
    ConfigurationRun run;
    {
        Sim::Gateway::SimulatedFramework framework(std::move(scenario));
        framework.Install();
        CControl control;
        Sim::User::ScriptedUser user(Sim::User::ReadUserScript(script),
                                     [&](const Sim::User::UserEvent& event) { run.events.push_back(event); });
        run.result = RunEthernetConfiguration(control, GetModuleHandleW(nullptr), language, nullptr);
        user.Finish();
        run.userSucceeded = user.Succeeded();
        run.calls = framework.Calls();
        EXPECT_EQ(framework.OpenObjects(), 0);
    }
    for (const Sim::Gateway::ParameterCall& call : run.calls) {
        if (call.kind == Sim::Gateway::ParameterCall::Kind::Write ||
            call.kind == Sim::Gateway::ParameterCall::Kind::Command) {
            run.changes.push_back(std::to_string(call.id) + (call.ok ? "" : " failed"));
        }
    }
    return run;
}

} // namespace Quorix::Gateway::Ethernet::Testing
