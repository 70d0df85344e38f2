// A simulated device framework built from a scenario: its control, adapters, gateways and the
// adapters' parameter interface. Every parameter call and port opening is recorded. A write stores
// its bytes in the gateway, so later reads see them. Used from one thread.
#pragma once

#include "platform/quorix/QuorixControl.h"
#include "sim/gateway/FrameworkCall.h"
#include "sim/gateway/ParameterCall.h"
#include "sim/gateway/Scenario.h"

#include <map>
#include <vector>

namespace Sim::Gateway {

class SimulatedFramework final : public Quorix::IControl {
public:
    explicit SimulatedFramework(Scenario scenario);
    // Removes itself from OpenControl when it is installed there. Adapters and gateways still open
    // must have been released.
    ~SimulatedFramework();
    SimulatedFramework(const SimulatedFramework&) = delete;
    SimulatedFramework& operator=(const SimulatedFramework&) = delete;

    // Makes this the control OpenControl hands out, unless the scenario has no control.
    void Install();
    // The port a device simulation offers under that id through OpenPort.
    void RegisterPort(DWORD portId, Quorix::Port::IPort* port);

    DWORD EnumerateAdapters(DWORD type, Quorix::Record* records, DWORD max) override;
    Quorix::IAdapter* OpenAdapter(DWORD type, DWORD idLow, DWORD idHigh) override;

    const std::vector<ParameterCall>& Calls() const { return m_calls; }
    // Enumerations, opens and releases, each with its place among the parameter calls.
    const std::vector<FrameworkCall>& FrameworkCalls() const { return m_frameworkCalls; }
    const Scenario& State() const { return m_scenario; }
    // Objects opened and not yet released.
    int OpenObjects() const { return m_openObjects; }

private:
    class Adapter;
    class Gateway;

    GatewaySpec* findGateway(std::size_t adapter, DWORD addressLow, DWORD addressHigh);
    BOOL read(std::size_t adapter, DWORD addressLow, DWORD addressHigh, DWORD id, BYTE* buffer, DWORD size,
              DWORD* outLength, DWORD* tableIndex);
    BOOL write(std::size_t adapter, DWORD addressLow, DWORD addressHigh, DWORD id, const BYTE* buffer,
               DWORD size);
    Quorix::Port::IPort* openPort(std::size_t adapter, const GatewaySpec& gateway, DWORD portId, DWORD baud);
    void record(FrameworkCall::Kind kind, DWORD low, DWORD high, DWORD count = 0, bool ok = true);
    // Whether the call about to be recorded fails by its position.
    bool failsAtThisPosition(const GatewaySpec* gateway) const;

    Scenario m_scenario;
    std::map<DWORD, Quorix::Port::IPort*> m_ports;
    std::vector<ParameterCall> m_calls;
    std::vector<FrameworkCall> m_frameworkCalls;
    int m_openObjects = 0;
    bool m_installed = false;
};

} // namespace Sim::Gateway
