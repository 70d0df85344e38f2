/*
 * Exercises the simulated framework through the interfaces a client would use, walking from
 * adapter to gateway to port over the small installation that hall() describes. Results are
 * checked twice: by what a call returns, and by what the framework recorded of it, rendered as
 * JSON lines. Two separate records are used: FrameworkCalls() for enumerating, opening and
 * releasing adapters, and Calls() for parameter access and port openings. The expected lines are
 * compared exactly and in order, so a call added to one of those tests needs its line at the same
 * place in the list.
 */
#include "sim/gateway/SimulatedFramework.h"

#include "platform/win32/Clock.h"
#include "sim/projector/SimulatedPort.h"

#include <gtest/gtest.h>

#include <string>

namespace Sim::Gateway {
namespace {

// The scenario shared by the tests: one adapter with a gateway behind it, and a second adapter of
// type 3 that exists so that filtering by type has something to leave out.
Scenario hall() {
    GatewaySpec gateway;
    gateway.addressLow = 0xC0A80064;
    gateway.name = u"Hall 3";
    // The entries flagged true hold characters. Reading these three bytes with enough room yields
    // a fourth, the terminator.
    gateway.parameters[104] = StoredParameter{{'A', 'B', 'C'}, true};
    gateway.parameters[201] = StoredParameter{{192, 168, 0, 100}, false};
    gateway.parameters[1700] = StoredParameter{{'p', 'w'}, true};
    // A table of one entry with 24 bytes. Parameter 700 is answered from it: the number of entries
    // without an index, an entry with one.
    gateway.baudTable.push_back(std::vector<BYTE>(24, 0x31));
    gateway.fail.reads = {1902};
    gateway.ports = {1};
    AdapterSpec adapter;
    adapter.idLow = 1;
    adapter.idHigh = 1;
    adapter.name = std::u16string(256, u'x'); // fills the record, no terminator
    adapter.gateways.push_back(gateway);
    AdapterSpec other;
    other.idLow = 2;
    other.type = 3;
    Scenario scenario;
    scenario.adapters = {adapter, other};
    return scenario;
}

TEST(SimulatedFrameworkTest, InstallsItselfForOpenControlUntilItEnds) {
    {
        // The inner block ends this framework's life before the next check, so it is the
        // destructor that has to clear OpenControl().
        SimulatedFramework framework(hall());
        framework.Install();
        EXPECT_EQ(Quorix::OpenControl(), &framework);
    }
    EXPECT_EQ(Quorix::OpenControl(), nullptr);
    Scenario none;
    // With the control switched off, Install() leaves OpenControl() null, as if no framework were
    // there.
    none.control = false;
    SimulatedFramework framework(none);
    framework.Install();
    EXPECT_EQ(Quorix::OpenControl(), nullptr);
}

TEST(SimulatedFrameworkTest, EnumeratesAdaptersOfTheTypeAndGatewaysIntoRecords) {
    SimulatedFramework framework(hall());
    Quorix::Record records[10] = {};
    // Only the first adapter matches type 2; the one with id 2 is found by asking for type 3
    // below.
    ASSERT_EQ(framework.EnumerateAdapters(2, records, 10), 1u);
    EXPECT_EQ(records[0].low, 1u);
    // The length is given because a 256-character name leaves no terminator in the record;
    // building the string from the bare pointer would read past the name.
    EXPECT_EQ(std::u16string(records[0].name, 256), std::u16string(256, u'x'));
    EXPECT_EQ(framework.EnumerateAdapters(3, records, 10), 1u);
    EXPECT_EQ(framework.OpenAdapter(2, 9, 9), nullptr);
    Quorix::IAdapter* adapter = framework.OpenAdapter(2, 1, 1);
    ASSERT_NE(adapter, nullptr);
    Quorix::Record gateways[10] = {};
    ASSERT_EQ(adapter->EnumerateGateways(gateways, 10), 1u);
    EXPECT_EQ(gateways[0].low, 0xC0A80064u);
    EXPECT_EQ(std::u16string(gateways[0].name), u"Hall 3");
    // The adapter is the one object open here: enumerating its gateways opened none, and the
    // failed OpenAdapter() did not count.
    EXPECT_EQ(framework.OpenObjects(), 1);
    adapter->Release();
    EXPECT_EQ(framework.OpenObjects(), 0);
    std::vector<std::string> lines;
    for (const FrameworkCall& call : framework.FrameworkCalls()) {
        lines.push_back(FrameworkCallLine(call));
    }
    // Failed openings are recorded too. The two halves of an id are joined into one 64-bit number,
    // so 9 and 9 appear as 0x900000009.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"({"call":"enumerateAdapters","count":1})",
                         R"({"call":"enumerateAdapters","count":1})",
                         R"({"call":"openAdapter","id":"0x900000009","ok":false})",
                         R"({"call":"openAdapter","id":"0x100000001","ok":true})",
                         R"({"call":"enumerateGateways","id":"0x100000001","count":1})",
                         R"({"call":"releaseAdapter","id":"0x100000001"})",
                     }));
}

TEST(SimulatedFrameworkTest, ReadsStoredBytesAndRecordsEveryCall) {
    SimulatedFramework framework(hall());
    Quorix::IAdapter* adapter = framework.OpenAdapter(2, 1, 1);
    // Parameter access is a base interface of the adapter, so this is the same object and needs no
    // release of its own.
    Quorix::IParameters* parameters = adapter;
    BYTE buffer[8] = {};
    DWORD length = 0;
    EXPECT_TRUE(parameters->ReadParameter(0xC0A80064, 0, 104, buffer, 8, &length, nullptr));
    EXPECT_EQ(length, 4u); // the text and its terminator
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "ABC");
    // A short buffer is no failure: the first two of the three characters are copied and the
    // length reports just those.
    EXPECT_TRUE(parameters->ReadParameter(0xC0A80064, 0, 104, buffer, 2, &length, nullptr));
    EXPECT_EQ(length, 2u); // no room for the terminator
    EXPECT_FALSE(parameters->ReadParameter(0xC0A80065, 0, 104, buffer, 8, nullptr, nullptr)); // wrong address
    EXPECT_FALSE(parameters->ReadParameter(0xC0A80064, 0, 999, buffer, 8, nullptr, nullptr)); // lacking
    EXPECT_FALSE(parameters->ReadParameter(0xC0A80064, 0, 1902, buffer, 8, nullptr, nullptr)); // to fail
    DWORD index = 0;
    // A null index asks for the size of the table, here 1, which fits the single byte offered.
    EXPECT_TRUE(parameters->ReadParameter(0xC0A80064, 0, 700, buffer, 1, nullptr, nullptr));
    EXPECT_EQ(buffer[0], 1);
    const BYTE address[] = {10, 0, 0, 7};
    EXPECT_TRUE(parameters->WriteParameter(0xC0A80064, 0, 201, address, 4));
    // A write with no data and length 0 is recorded as a "command", without size or hex.
    EXPECT_TRUE(parameters->WriteParameter(0xC0A80064, 0, 8000, nullptr, 0));
    index = 0;
    BYTE entry[24] = {};
    // The same parameter with an index of 0 delivers the first table entry, 24 bytes of 0x31.
    EXPECT_TRUE(parameters->ReadParameter(0xC0A80064, 0, 700, entry, 24, nullptr, &index));
    EXPECT_TRUE(parameters->ReadParameter(0xC0A80064, 0, 1700, buffer, 8, &length, nullptr));
    adapter->Release();
    // The write changed the framework's own state, which outlasts the adapter it was made through.
    EXPECT_EQ(framework.State().adapters[0].gateways[0].parameters.at(201).bytes,
              std::vector<BYTE>(address, address + 4));

    // The hex holds the bytes delivered or written and is empty for a failed read. Parameter 1700
    // shows "secret" in place of its bytes, so its value stays out of the record.
    const char* expected[] = {
        R"({"call":"read","id":104,"size":8,"index":null,"outLength":true,"ok":true,"hex":"41424300"})",
        R"({"call":"read","id":104,"size":2,"index":null,"outLength":true,"ok":true,"hex":"4142"})",
        R"({"call":"read","id":104,"size":8,"index":null,"outLength":false,"ok":false,"hex":""})",
        R"({"call":"read","id":999,"size":8,"index":null,"outLength":false,"ok":false,"hex":""})",
        R"({"call":"read","id":1902,"size":8,"index":null,"outLength":false,"ok":false,"hex":""})",
        R"({"call":"read","id":700,"size":1,"index":null,"outLength":false,"ok":true,"hex":"01"})",
        R"({"call":"write","id":201,"size":4,"index":null,"ok":true,"hex":"0a000007"})",
        R"({"call":"command","id":8000,"ok":true})",
        (R"({"call":"read","id":700,"size":24,"index":0,"outLength":false,"ok":true,"hex":")"
         "313131313131313131313131313131313131313131313131\"}"),
        R"({"call":"read","id":1700,"size":8,"index":null,"outLength":true,"ok":true,"secret":true})",
    };
    // Stops the test on a differing count, since the loop below indexes Calls() by the expected
    // lines.
    ASSERT_EQ(framework.Calls().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(CallLine(framework.Calls()[i]), expected[i]) << i;
    }
}

TEST(SimulatedFrameworkTest, OpenPortHandsBackTheRegisteredPortAndRecordsTheRate) {
    SimulatedFramework framework(hall());
    tvx::ManualClock clock;
    Sim::Projector::SimulatedPort projectors(clock);
    ASSERT_TRUE(projectors.AddDevice(3));
    Quorix::Port::IPort* port = &projectors;
    // The scenario lists port 1 on the gateway; this supplies the object behind it. The test keeps
    // ownership, and OpenPort() must return this very pointer.
    framework.RegisterPort(1, port);
    Quorix::IAdapter* adapter = framework.OpenAdapter(2, 1, 1);
    Quorix::IGateway* gateway = adapter->OpenGateway(0xC0A80064, 0);
    ASSERT_NE(gateway, nullptr);
    Quorix::PortRecord records[10] = {};
    ASSERT_EQ(gateway->EnumeratePorts(records, 10), 1u);
    EXPECT_EQ(gateway->OpenPort(records[0].id, 115200), port);
    EXPECT_EQ(gateway->OpenPort(2, 115200), nullptr);
    gateway->Release();
    adapter->Release();
    EXPECT_NE(port->GetMutex(), nullptr); // the port stays usable after the releases
    // Both OpenPort() attempts are recorded, the refused one for port 2 included, while opening
    // the gateway and enumerating its ports add nothing here.
    ASSERT_EQ(framework.Calls().size(), 2u);
    EXPECT_EQ(CallLine(framework.Calls()[0]), R"({"call":"openPort","port":1,"baud":115200,"ok":true})");
}

} // namespace
} // namespace Sim::Gateway
