/*
 * Assembles the simulation from a scenario: devices are grouped into one bus per port id, each bus
 * is registered with the framework, directly or behind a WritingPort, and the framework is
 * installed last, once its ports are in place. The framework gets plain pointers; the buses and
 * writers belong to this object.
 */
#include "sim/kst/KstSimulation.h"

#include "sim/kst/FrameSvg.h"

namespace Sim::Kst {

KstSimulation::KstSimulation(const KstScenario& scenario, tvx::ManualClock& clock, const std::string& moreSvg)
    : m_scenario(scenario), m_framework(scenario.framework), m_frames{scenario.frames} {
    for (const KstDevice& device : scenario.devices) {
        // The first device on a port id finds a null entry and creates the bus; later ones with
        // the same id join it.
        auto& port = m_ports[device.port];
        if (!port) {
            port = std::make_unique<Sim::Projector::SimulatedPort>(clock);
        }
        // AddDevice() stands left of && so that it runs even after an earlier failure, while m_ok
        // stays false once it was.
        m_ok = port->AddDevice(device.address, device.firmware, device.serial) && m_ok;
        if (device.pose) {
            port->SetPose(device.address, *device.pose);
        }
        for (const std::array<double, 3>& target : device.targets) {
            port->WorldTarget(device.address, target);
        }
    }
    const bool writing =
        !scenario.log.empty() || !scenario.svg.empty() || !scenario.frames.empty() || !moreSvg.empty();
    for (const auto& [id, port] : m_ports) {
        if (writing) {
            // Each writer gets the targets of all devices, not just those on its bus, and shares
            // m_frames, so picture numbers run on across ports.
            m_writers.push_back(std::make_unique<WritingPort>(*port, scenario.log,
                                                              std::vector<std::string>{scenario.svg, moreSvg},
                                                              VisibleTargets(), &m_frames));
            m_framework.RegisterPort(id, m_writers.back().get());
        } else {
            m_framework.RegisterPort(id, port.get());
        }
    }
    m_framework.Install();
}

KstSimulation::~KstSimulation() = default;

// Returns the bus itself, even where a writer is registered, so calls made on it bypass the
// writer.
Sim::Projector::SimulatedPort* KstSimulation::Port(DWORD id) {
    const auto found = m_ports.find(id);
    return found == m_ports.end() ? nullptr : found->second.get();
}

std::vector<Sim::Projector::Angles> KstSimulation::VisibleTargets() const {
    std::vector<Sim::Projector::Angles> seen;
    for (const KstDevice& device : m_scenario.devices) {
        // A device without a pose is taken to stand at the default one.
        const Sim::Projector::Pose pose = device.pose.value_or(Sim::Projector::Pose{});
        for (const std::array<double, 3>& target : device.targets) {
            if (const std::optional<Sim::Projector::Angles> angles = SeenAt(pose, target)) {
                seen.push_back(*angles);
            }
        }
    }
    return seen;
}

} // namespace Sim::Kst
