// One run of jorrin-device: the device layer in-process on the simulated framework and projectors
// (the real projector library), logged on to an in-process simulated host. Each command prints its
// result line after what it caused: added lines, beeps, message boxes, the host's frames.
#pragma once

#include "platform/win32/Clock.h"
#include "projector_apps/jorrin/Projector.h"
#include "sim/kst/KstSimulation.h"
#include "sim/orvalishost/HostScript.h"
#include "sim/orvalishost/OrvalisHost.h"
#include "tools/jorrin-device/ToolViews.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace JorrinDevice {

struct Options {
    std::string scenarioPath;
    std::string svgPath;
    std::string dataFolder;
    std::string answers;
    std::optional<int> choose;
};

class DeviceSession {
public:
    // Throws tvx::cli::UsageError for a scenario that cannot be read and std::runtime_error when the
    // logon fails.
    explicit DeviceSession(const Options& options);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    // Runs the command at words[at] with its arguments, advancing at; false when the command gave
    // false. Bad usage throws tvx::cli::UsageError.
    bool Run(const std::vector<std::string>& words, std::size_t& at);

private:
    std::string argument(const std::vector<std::string>& words, std::size_t& at, const char* command);
    void afterCommand();

    Options m_options;
    Sim::Kst::KstScenario m_scenario;
    tvx::sim::OrvalisHost m_host;
    ToolInstrument m_instrument;
    ToolDialog m_dialog;
    tvx::sim::HostScript m_printer;
    int m_sentBefore = 0;
    std::size_t m_framesAtLogon = 0;
    std::size_t m_boxesShown = 0;
    tvx::ManualClock m_clock;
    std::unique_ptr<tvx::ScopedClock> m_scopedClock;
    std::unique_ptr<Sim::Kst::KstSimulation> m_simulation;
    std::unique_ptr<Jorrin::Projector> m_projector;
};

} // namespace JorrinDevice
