/*
 * Plays a scenario back through the Quorix control, adapter and gateway interfaces. A caller opens
 * an adapter, then reads and writes parameters or opens a gateway through it; these small objects
 * hold references or indexes and pass parameter calls and port openings to the framework, which
 * owns the scenario and both logs. Parameter calls and port openings go to m_calls, whose length
 * also decides which call fails by position, while opens, releases and enumerations of adapters
 * and gateways go to m_frameworkCalls. Successful writes change the scenario held here. The
 * framework must outlive the objects it hands out.
 */
#include "sim/gateway/SimulatedFramework.h"

#include <algorithm>
#include <cstring>

namespace Sim::Gateway {
namespace {

// Reads of this id are answered from the gateway's baudTable, never from its parameters map.
constexpr DWORD kBaudTable = 700;
constexpr std::size_t kFrameworkNameCharacters = 256;

// A record of the id and the name: the name's first 256 characters, terminated when shorter.
Quorix::Record recordOf(DWORD low, DWORD high, const std::u16string& name) {
    // The zeroed record is what terminates a shorter name, since the copy below adds no
    // terminator.
    Quorix::Record record{};
    record.low = low;
    record.high = high;
    std::copy_n(name.begin(), std::min(name.size(), kFrameworkNameCharacters), record.name);
    return record;
}

// Writes at most max records, but returns the scenario's reported count when there is one. With
// one item, max 8 and a reported count of 3, one record is written and 3 is returned. With null
// records and no reported count the result is 0, not the number of items.
template <typename Item, typename MakeRecord>
DWORD enumerate(const std::vector<Item>& items, std::optional<DWORD> reported, Quorix::Record* records,
                DWORD max, MakeRecord makeRecord) {
    DWORD filled = 0;
    for (const Item& item : items) {
        if (records == nullptr || filled >= max) {
            break;
        }
        records[filled++] = makeRecord(item);
    }
    return reported.value_or(filled);
}

} // namespace

// Refers to its spec inside the framework's scenario, so the adapter and gateway vectors must not
// be resized while a gateway is open. It does not use the adapter object that opened it, which may
// be released first.
class SimulatedFramework::Gateway final : public Quorix::IGateway {
public:
    Gateway(SimulatedFramework& framework, std::size_t adapter, const GatewaySpec& spec)
        : m_framework(framework), m_adapter(adapter), m_spec(spec) {
        ++m_framework.m_openObjects;
    }

    DWORD EnumeratePorts(Quorix::PortRecord* records, DWORD max) override {
        DWORD filled = 0;
        for (const DWORD port : m_spec.ports) {
            if (records == nullptr || filled >= max) {
                break;
            }
            records[filled] = Quorix::PortRecord{};
            records[filled++].id = port;
        }
        return filled;
    }
    Quorix::Port::IPort* OpenPort(DWORD portId, DWORD baudRate) override {
        return m_framework.openPort(m_adapter, m_spec, portId, baudRate);
    }
    void Release() override {
        m_framework.record(FrameworkCall::Kind::ReleaseGateway, m_spec.addressLow, m_spec.addressHigh);
        --m_framework.m_openObjects;
        // Must stay last: the log entry and the open count are reached through members of this
        // object.
        delete this;
    }

private:
    ~Gateway() = default;

    SimulatedFramework& m_framework;
    std::size_t m_adapter;
    const GatewaySpec& m_spec;
};

// Finds its spec by index in the scenario's full adapter list, so the order of that list must not
// change while an adapter is open.
class SimulatedFramework::Adapter final : public Quorix::IAdapter {
public:
    Adapter(SimulatedFramework& framework, std::size_t index) : m_framework(framework), m_index(index) {
        ++m_framework.m_openObjects;
    }

    DWORD EnumerateGateways(Quorix::Record* records, DWORD max) override {
        const AdapterSpec& spec = m_framework.m_scenario.adapters[m_index];
        const DWORD count =
            enumerate(spec.gateways, spec.reportedGateways, records, max, [](const GatewaySpec& gateway) {
                return recordOf(gateway.addressLow, gateway.addressHigh, gateway.name);
            });
        m_framework.record(FrameworkCall::Kind::EnumerateGateways, spec.idLow, spec.idHigh, count);
        return count;
    }
    Quorix::IGateway* OpenGateway(DWORD addressLow, DWORD addressHigh) override {
        const GatewaySpec* gateway = m_framework.findGateway(m_index, addressLow, addressHigh);
        m_framework.record(FrameworkCall::Kind::OpenGateway, addressLow, addressHigh, 0, gateway != nullptr);
        return gateway != nullptr ? new Gateway(m_framework, m_index, *gateway) : nullptr;
    }
    DWORD GetType() override { return m_framework.m_scenario.adapters[m_index].type; }
    void Release() override {
        const AdapterSpec& spec = m_framework.m_scenario.adapters[m_index];
        m_framework.record(FrameworkCall::Kind::ReleaseAdapter, spec.idLow, spec.idHigh);
        --m_framework.m_openObjects;
        delete this;
    }
    BOOL ReadParameter(DWORD addressLow, DWORD addressHigh, DWORD id, BYTE* buffer, DWORD size,
                       DWORD* outLength, DWORD* tableIndex) override {
        return m_framework.read(m_index, addressLow, addressHigh, id, buffer, size, outLength, tableIndex);
    }
    BOOL WriteParameter(DWORD addressLow, DWORD addressHigh, DWORD id, const BYTE* buffer,
                        DWORD size) override {
        return m_framework.write(m_index, addressLow, addressHigh, id, buffer, size);
    }

private:
    ~Adapter() = default;

    SimulatedFramework& m_framework;
    std::size_t m_index;
};

SimulatedFramework::SimulatedFramework(Scenario scenario) : m_scenario(std::move(scenario)) {}

SimulatedFramework::~SimulatedFramework() {
    // Another control may have been installed since; it is left in place.
    if (m_installed && Quorix::OpenControl() == this) {
        Quorix::InstallControl(nullptr);
    }
}

void SimulatedFramework::Install() {
    if (m_scenario.control) {
        Quorix::InstallControl(this);
        m_installed = true;
    }
}

void SimulatedFramework::RegisterPort(DWORD portId, Quorix::Port::IPort* port) {
    m_ports[portId] = port;
}

DWORD SimulatedFramework::EnumerateAdapters(DWORD type, Quorix::Record* records, DWORD max) {
    // The filter runs first so that max counts only adapters of the wanted type. A reported count
    // applies to whichever type is asked for, even one with no adapters.
    std::vector<AdapterSpec> ofType;
    std::copy_if(m_scenario.adapters.begin(), m_scenario.adapters.end(), std::back_inserter(ofType),
                 [type](const AdapterSpec& adapter) { return adapter.type == type; });
    const DWORD count =
        enumerate(ofType, m_scenario.reportedAdapters, records, max, [](const AdapterSpec& adapter) {
            return recordOf(adapter.idLow, adapter.idHigh, adapter.name);
        });
    record(FrameworkCall::Kind::EnumerateAdapters, 0, 0, count);
    return count;
}

Quorix::IAdapter* SimulatedFramework::OpenAdapter(DWORD type, DWORD idLow, DWORD idHigh) {
    for (std::size_t i = 0; i < m_scenario.adapters.size(); ++i) {
        const AdapterSpec& adapter = m_scenario.adapters[i];
        // The first adapter matching id and type decides: if its opens is false, the call is
        // logged as failed and no later entry is tried.
        if (adapter.idLow == idLow && adapter.idHigh == idHigh && adapter.type == type) {
            record(FrameworkCall::Kind::OpenAdapter, idLow, idHigh, 0, adapter.opens);
            return adapter.opens ? new Adapter(*this, i) : nullptr;
        }
    }
    record(FrameworkCall::Kind::OpenAdapter, idLow, idHigh, 0, false);
    return nullptr;
}

void SimulatedFramework::record(FrameworkCall::Kind kind, DWORD low, DWORD high, DWORD count, bool ok) {
    // The size of m_calls places this entry after that many parameter calls; framework calls
    // themselves do not advance the position.
    m_frameworkCalls.push_back(FrameworkCall{kind, m_calls.size(), low, high, count, ok});
}

GatewaySpec* SimulatedFramework::findGateway(std::size_t adapter, DWORD addressLow, DWORD addressHigh) {
    for (GatewaySpec& gateway : m_scenario.adapters[adapter].gateways) {
        if (gateway.addressLow == addressLow && gateway.addressHigh == addressHigh) {
            return &gateway;
        }
    }
    return nullptr;
}

// Positions start at 1 and run over all gateways, port openings included. A 12 in the list hits
// when 11 calls are already recorded and the twelfth addresses this gateway. Callers must ask
// before they append their own entry.
bool SimulatedFramework::failsAtThisPosition(const GatewaySpec* gateway) const {
    return gateway != nullptr && gateway->fail.calls.contains(m_calls.size() + 1);
}

BOOL SimulatedFramework::read(std::size_t adapter, DWORD addressLow, DWORD addressHigh, DWORD id,
                              BYTE* buffer, DWORD size, DWORD* outLength, DWORD* tableIndex) {
    GatewaySpec* gateway = findGateway(adapter, addressLow, addressHigh);
    ParameterCall call{ParameterCall::Kind::Read, adapter, addressLow, addressHigh, id, size, std::nullopt,
                       outLength != nullptr,      {},      false};
    if (tableIndex != nullptr) {
        call.index = *tableIndex;
    }
    std::optional<StoredParameter> value;
    // A null buffer is accepted only with size 0. When a condition here fails, the caller's buffer
    // and length stay untouched, but the call is still recorded.
    if (gateway != nullptr && !failsAtThisPosition(gateway) && !gateway->fail.reads.contains(id) &&
        (buffer != nullptr || size == 0)) {
        // With an index, one table entry is returned, and an index past the end fails; without
        // one, a single byte gives the number of entries.
        if (id == kBaudTable && tableIndex != nullptr) {
            if (*tableIndex < gateway->baudTable.size()) {
                value = StoredParameter{gateway->baudTable[*tableIndex], false};
            }
        } else if (id == kBaudTable) {
            value = StoredParameter{{static_cast<BYTE>(gateway->baudTable.size())}, false};
        } else if (const auto found = gateway->parameters.find(id); found != gateway->parameters.end()) {
            value = found->second;
        }
    }
    if (value) {
        std::vector<BYTE>& bytes = value->bytes;
        // Works on a copy, so cutting to the caller's size leaves the stored value whole. A 6-byte
        // value read with size 4 succeeds with 4 bytes.
        bytes.resize(std::min<std::size_t>(bytes.size(), size));
        // A text gets its terminator only if there is room, and the length includes it: 5
        // characters give 6 bytes with size 6 or more, but 5 without a terminator with size 5.
        if (value->text && bytes.size() < size) {
            bytes.push_back(0);
        }
        std::copy(bytes.begin(), bytes.end(), buffer);
        if (outLength != nullptr) {
            *outLength = static_cast<DWORD>(bytes.size());
        }
        call.bytes = bytes;
        call.ok = true;
    }
    m_calls.push_back(std::move(call));
    return m_calls.back().ok ? TRUE : FALSE;
}

BOOL SimulatedFramework::write(std::size_t adapter, DWORD addressLow, DWORD addressHigh, DWORD id,
                               const BYTE* buffer, DWORD size) {
    GatewaySpec* gateway = findGateway(adapter, addressLow, addressHigh);
    // Null with size 0 is a command, checked against fail.commands and never stored. A non-null
    // buffer with size 0 is a write that stores an empty value.
    const bool command = buffer == nullptr && size == 0;
    ParameterCall call{command ? ParameterCall::Kind::Command : ParameterCall::Kind::Write,
                       adapter,
                       addressLow,
                       addressHigh,
                       id,
                       size,
                       std::nullopt,
                       false,
                       {},
                       false};
    if (buffer != nullptr) {
        call.bytes.assign(buffer, buffer + size);
    }
    const std::set<DWORD>* refused = gateway == nullptr ? nullptr
                                     : command          ? &gateway->fail.commands
                                                        : &gateway->fail.writes;
    // The gateway test must come first, because refused is null for an unknown gateway.
    call.ok = gateway != nullptr && !failsAtThisPosition(gateway) && !refused->contains(id) &&
              (buffer != nullptr || size == 0);
    if (call.ok && !command) {
        // Creates the parameter if the id is new. An existing one keeps its text flag, so a
        // rewritten text is still terminated on later reads.
        StoredParameter& stored = gateway->parameters[id];
        stored.bytes = call.bytes;
    }
    m_calls.push_back(std::move(call));
    return m_calls.back().ok ? TRUE : FALSE;
}

Quorix::Port::IPort* SimulatedFramework::openPort(std::size_t adapter, const GatewaySpec& gateway,
                                                  DWORD portId, DWORD baud) {
    const auto found = m_ports.find(portId);
    const bool offered = std::find(gateway.ports.begin(), gateway.ports.end(), portId) != gateway.ports.end();
    // The port must be both listed by the gateway and registered with the framework. The same
    // registered pointer is returned each time and does not count as an open object.
    Quorix::Port::IPort* port = offered && found != m_ports.end() ? found->second : nullptr;
    m_calls.push_back(ParameterCall{ParameterCall::Kind::OpenPort,
                                    adapter,
                                    gateway.addressLow,
                                    gateway.addressHigh,
                                    portId,
                                    baud,
                                    std::nullopt,
                                    false,
                                    {},
                                    port != nullptr});
    return port;
}

} // namespace Sim::Gateway
