// A program with no framework of its own gets the scenario's simulation from OpenControl. Each test
// runs in a process of its own (the installed control is the process's).
#include "platform/quorix/QuorixControl.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// The process id keeps test processes that run at the same time apart, while repeated calls within
// one process give the same path, which the final remove_all relies on.
std::filesystem::path folder() {
    return std::filesystem::temp_directory_path() / ("quorix-scenario-" + std::to_string(getpid()));
}

TEST(QuorixScenario, OpenControlLoadsTheScenarioAndItsPortsWriteTheirLog) {
    std::filesystem::create_directories(folder());
    const std::string log = (folder() / "port.log").string();
    const std::string scenario = (folder() / "hall.json").string();
    std::ofstream(scenario)
        << R"({"adapters": [{"id": 1, "name": "LAN", "gateways": [{"address": 7, "name": "G",
        "ports": [1]}]}], "kst": [{"port": 1, "address": 1, "serial": "KST00001"}], "log": ")"
        << log << "\"}";
    // Must be set before OpenControl, which takes the scenario from this variable and gives null
    // without it, as the second test checks.
    setenv("TVX_QUORIX_SCENARIO", scenario.c_str(), 1);
    Quorix::IControl* control = Quorix::OpenControl();
    ASSERT_NE(control, nullptr);
    std::array<Quorix::Record, 10> records{};
    ASSERT_EQ(control->EnumerateAdapters(Quorix::kEthernetAdapter, records.data(), 10), 1u);
    Quorix::IAdapter* adapter =
        control->OpenAdapter(Quorix::kEthernetAdapter, records[0].low, records[0].high);
    ASSERT_NE(adapter, nullptr);
    // Fills the same array again, so the adapter's low and high had to be used before this call;
    // from here on records[0] is the gateway.
    ASSERT_EQ(adapter->EnumerateGateways(records.data(), 10), 1u);
    Quorix::IGateway* gateway = adapter->OpenGateway(records[0].low, records[0].high);
    // The gateway has to stay usable after its adapter is released, and the port below after its
    // gateway is.
    adapter->Release();
    ASSERT_NE(gateway, nullptr);
    std::array<Quorix::PortRecord, 10> ports{};
    ASSERT_EQ(gateway->EnumeratePorts(ports.data(), 10), 1u);
    Quorix::Port::IPort* port = gateway->OpenPort(ports[0].id, 115200);
    gateway->Release();
    ASSERT_NE(port, nullptr);
    const BYTE identify = 0x10;
    std::array<BYTE, 24> reply{};
    EXPECT_TRUE(port->Transact(0x81, &identify, 1, reply.data(), 24, 1000, 0, 0));
    // The port is still open here, so the test also requires that the entry has reached the file
    // by the time Transact returns.
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"call\": \"Transact\""), std::string::npos) << text;
    std::filesystem::remove_all(folder());
}

TEST(QuorixScenario, WithoutTheVariableThereIsNoControl) {
    unsetenv("TVX_QUORIX_SCENARIO");
    EXPECT_EQ(Quorix::OpenControl(), nullptr);
}

} // namespace
