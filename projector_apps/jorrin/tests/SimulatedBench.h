// The device layer on the simulated framework and projectors, with the real projector library, on a
// manual clock, with files under a folder of its own (drive letters included).
#pragma once

#include "platform/win32/Clock.h"
#include "projector_apps/jorrin/Projector.h"
#include "projector_apps/jorrin/tests/JorrinFakes.h"
#include "sim/kst/KstSimulation.h"
#include "testing/ScratchEnvironment.h"

#include <memory>
#include <string>

namespace JorrinTest {

// One adapter with the named gateways (each with port 1 for its first), and projectors on port 1.
Sim::Kst::KstScenario HallScenario(std::vector<std::string> gateways,
                                   std::vector<Sim::Kst::KstDevice> devices);

class SimulatedBench {
public:
    explicit SimulatedBench(const Sim::Kst::KstScenario& scenario);
    ~SimulatedBench();

    std::string File(const std::string& name) const { return m_environment.path(name); }
    Sim::Projector::SimulatedPort& Port() { return *m_simulation->Port(1); }

    tvx::ManualClock clock;
    tvx::ScopedClock scopedClock{clock};
    FakeDialog dialog;
    FakeInstrument instrument;
    std::unique_ptr<Sim::Kst::KstSimulation> m_simulation;
    std::unique_ptr<Jorrin::Projector> projector;

private:
    tvx::test::ScratchEnvironment m_environment;
};

} // namespace JorrinTest
