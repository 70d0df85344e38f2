// A simulated device framework with its KST projectors, built from a scenario and installed for
// OpenControl: one simulated bus per port the projectors name, each on the given manual clock.
#pragma once

#include "sim/gateway/SimulatedFramework.h"
#include "sim/kst/KstScenario.h"
#include "sim/kst/WritingPort.h"
#include "sim/projector/SimulatedPort.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Sim::Kst {

class KstSimulation {
public:
    // False from Ok() when a projector could not be added (an address taken twice). With the
    // scenario's "log", "svg" or "frames", or another picture file, the ports write what happens on
    // them (WritingPort.h).
    KstSimulation(const KstScenario& scenario, tvx::ManualClock& clock, const std::string& moreSvg = {});
    ~KstSimulation();
    KstSimulation(const KstSimulation&) = delete;
    KstSimulation& operator=(const KstSimulation&) = delete;

    bool Ok() const { return m_ok; }
    Sim::Gateway::SimulatedFramework& Framework() { return m_framework; }
    // The bus behind the port id, or null.
    Sim::Projector::SimulatedPort* Port(DWORD id);
    const std::map<DWORD, std::unique_ptr<Sim::Projector::SimulatedPort>>& Ports() const { return m_ports; }
    // Where the projectors see their targets, in device angles.
    std::vector<Sim::Projector::Angles> VisibleTargets() const;

private:
    KstScenario m_scenario;
    Sim::Gateway::SimulatedFramework m_framework;
    std::map<DWORD, std::unique_ptr<Sim::Projector::SimulatedPort>> m_ports;
    FrameFolder m_frames;
    std::vector<std::unique_ptr<WritingPort>> m_writers;
    bool m_ok = true;
};

} // namespace Sim::Kst
