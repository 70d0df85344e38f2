// One run of kst-projector-sim: a bus of simulated projectors on a manual clock, and the commands
// that drive it. Each command prints the port's events it caused and one result line.
#pragma once

#include "projector/control/CControl.h"
#include "projector/records/CParameter.h"
#include "sim/projector/SimulatedPort.h"
#include "tools/kst-projector-sim/Fields.h"
#include "tools/kst-projector-sim/MutexHolder.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace KstProjectorSim {

struct Outcome {
    bool ok = true;
    DWORD lastError = 0;
    Fields fields;
};

class ToolSession {
public:
    explicit ToolSession(std::ostream& out);

    // ADDR[:FIRMWARE[:SERIAL]]; wrong usage throws UsageError.
    void AddDevice(const std::string& spec);
    // Runs one command, its words; false when it failed. Wrong usage throws UsageError.
    bool Run(const std::vector<std::string>& words);
    // The text of the first protocol violation the bus saw, if any.
    const std::optional<std::string>& FirstViolation() const { return m_firstViolation; }

private:
    using Words = std::vector<std::string>;

    Outcome Transact(const Words& words);
    Outcome Read(const Words& words);
    Outcome Write(const Words& words);
    Outcome Parameters(const Words& words);
    Outcome Simulation(const Words& words);
    Outcome SimFault(const Words& words);
    Outcome SimState(BYTE address);
    Outcome SimFrame(BYTE address);
    // The projector library's commands (ToolSessionLibrary.cpp), run through CControl and CProjector.
    Outcome Library(const Words& words);
    Outcome Detect(const Words& words);
    Outcome Open(const Words& words);
    Outcome Record(const Words& words);
    Outcome Table(const Words& words);
    Outcome Dump(const Words& words);
    Outcome Track(const Words& words);
    Outcome TrackPoll(const Words& words);
    Outcome Device(const Words& words);
    // The trajectory commands (ToolSessionTrajectory.cpp).
    Outcome Trajectory(const Words& words);
    Outcome Text(const Words& words);
    bool NewerEncodingPossible() const;
    Outcome ParameterGet();
    Outcome ParameterWrite();
    void CloseProjector();
    // Takes the bus mutex as the projector library does (1000 ms on the clock).
    bool AcquireBus();
    void ReleaseBus();
    void PrintEvents();

    std::ostream& m_out;
    tvx::ManualClock m_clock;
    // The library's waits (Sleep) pass on the tool's clock.
    tvx::ScopedClock m_scopedClock{m_clock};
    Sim::Projector::SimulatedPort m_port{m_clock};
    HANDLE m_mutex = m_port.GetMutex()->GetHandle();
    MutexHolder m_holder{m_mutex, m_clock};
    std::optional<std::string> m_firstViolation;
    // The working parameter set of the param commands (also set by a read of the block at 0x7200).
    std::optional<Quorix::Device::Projector::CParameter> m_parameters;
    Quorix::Device::Projector::CControl m_control;
    // The projector of "open", released by "close" and at the end of the run.
    Quorix::Device::IProjector* m_projector = nullptr;

public:
    ~ToolSession() { CloseProjector(); }
    ToolSession(const ToolSession&) = delete;
    ToolSession& operator=(const ToolSession&) = delete;
};

} // namespace KstProjectorSim
