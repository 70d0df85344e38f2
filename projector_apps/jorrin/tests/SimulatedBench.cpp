/*
 * Turns gateway names and devices into a scenario, and a scenario into a running simulation with a
 * projector on top. The constructor starts the simulation before it creates the projector, and the
 * destructor takes them down in reverse.
 */
#include "projector_apps/jorrin/tests/SimulatedBench.h"

#include "platform/win32/MessageSink.h"
#include "platform/win32/TextConversion.h"

#include <filesystem>

namespace JorrinTest {

Sim::Kst::KstScenario HallScenario(std::vector<std::string> gateways,
                                   std::vector<Sim::Kst::KstDevice> devices) {
    Sim::Kst::KstScenario scenario;
    Sim::Gateway::AdapterSpec adapter;
    adapter.idLow = 1;
    adapter.name = u"LAN 1";
    DWORD address = 0xC0A80064;
    for (const std::string& name : gateways) {
        Sim::Gateway::GatewaySpec gateway;
        // Counting up gives each gateway an address of its own.
        gateway.addressLow = address++;
        gateway.name = tvx::Utf8ToUtf16(name);
        gateway.ports = {1};
        adapter.gateways.push_back(gateway);
    }
    scenario.framework.adapters.push_back(adapter);
    scenario.devices = std::move(devices);
    return scenario;
}

SimulatedBench::SimulatedBench(const Sim::Kst::KstScenario& scenario) {
    std::filesystem::create_directories(m_environment.driveRoot() + "/C/Orvalis Data");
    tvx::MessageSink::Instance().ClearRecords();
    m_simulation = std::make_unique<Sim::Kst::KstSimulation>(scenario, clock);
    instrument.m_alignmentPath = File("Alignment.txt");
    instrument.m_projectionPath = File("Projection.txt");
    projector = std::make_unique<Jorrin::Projector>(instrument, dialog);
}

// m_environment is declared last and would be destroyed first by default; the resets end the
// projector and the simulation while it still exists.
SimulatedBench::~SimulatedBench() {
    projector.reset();
    m_simulation.reset();
}

} // namespace JorrinTest
