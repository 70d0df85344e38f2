/*
 * Checks the scenario reader and writer through their public functions: values and their stored
 * bytes, the wording and line of faults, the name limit, and the round trip through the written
 * form. Each test builds its own input and shares no state. The round trip also reads hall.json
 * below TVX_SOURCE_ROOT, which the build must define as a string literal.
 */
#include "sim/gateway/ScenarioFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace Sim::Gateway {
namespace {

TEST(ScenarioFileTest, ReadsAdaptersGatewaysAndEveryKindOfValue) {
    const Scenario scenario = ReadScenario(R"({"control": true, "adapters": [
        {"id": "0x100000001", "type": 2, "name": "LAN 1", "gateways": [
            {"address": "0xC0A80064", "name": "Hall 3",
             "parameters": {"201": {"ip": "192.168.0.100"}, "102": {"byte": 2}, "209": {"number": 3000},
                            "104": {"text": "Gr\u00f6\u00dfe"}, "200": {"mac": "00:11:22:33:44:55"},
                            "103": {"firmware": "2.13b"}, "1": {"hex": "c0a8"}},
             "baudTable": [{"rate": "115200", "code": 7, "first": 1, "second": 1}, {"hex": "3132"}],
             "fail": {"read": [1902], "command": [100000], "call": [12]}, "ports": [1]}]},
        {"id": 2, "type": 3, "opens": false, "reportedGateways": 4}]})");
    ASSERT_EQ(scenario.adapters.size(), 2u);
    const AdapterSpec& lan = scenario.adapters[0];
    // The 64-bit id 0x100000001 is split into 32-bit halves, 1 and 1.
    EXPECT_EQ(lan.idLow, 1u);
    EXPECT_EQ(lan.idHigh, 1u);
    EXPECT_EQ(lan.name, u"LAN 1");
    const GatewaySpec& hall = lan.gateways.at(0);
    EXPECT_EQ(hall.addressLow, 0xC0A80064u);
    // The number 3000 is 0x0BB8, stored highest byte first in four bytes; the firmware's 13 is one
    // byte, not two digits.
    const std::map<DWORD, std::vector<BYTE>> expected = {
        {1, {0xC0, 0xA8}},
        {102, {2}},
        {103, {2, 13, 'b'}},
        {104, {'G', 'r', 0xF6, 0xDF, 'e'}},
        {200, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}},
        {201, {192, 168, 0, 100}},
        {209, {0x00, 0x00, 0x0B, 0xB8}},
    };
    // The equal sizes rule out extra parameters, which the loop over the expected ids would not
    // notice.
    ASSERT_EQ(hall.parameters.size(), expected.size());
    for (const auto& [id, bytes] : expected) {
        EXPECT_EQ(hall.parameters.at(id).bytes, bytes) << id;
    }
    EXPECT_TRUE(hall.parameters.at(104).text);
    ASSERT_EQ(hall.baudTable.size(), 2u);
    // The rate fills the first 10 bytes, padded with zeros; the code 7 follows at offset 10, then
    // the two ones, then zeros up to 24 bytes. The hex entry below is taken as it is, without
    // padding.
    EXPECT_EQ(hall.baudTable[0], (std::vector<BYTE>{'1', '1', '5', '2', '0', '0', 0, 0, 0, 0, 7, 1,
                                                    1,   0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(hall.baudTable[1], (std::vector<BYTE>{'1', '2'}));
    EXPECT_EQ(hall.fail.reads, (std::set<DWORD>{1902}));
    EXPECT_EQ(hall.fail.commands, (std::set<DWORD>{100000}));
    EXPECT_EQ(hall.fail.calls, (std::set<std::size_t>{12}));
    EXPECT_EQ(hall.ports, (std::vector<DWORD>{1}));
    EXPECT_FALSE(scenario.adapters[1].opens);
    // The reported count stands on its own: this adapter lists no gateways.
    EXPECT_EQ(scenario.adapters[1].reportedGateways, 4u);
}

TEST(ScenarioFileTest, FaultsNameTheirLine) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {"{\"adapters\": [\n{\"id\": 1, \"colour\": 2}]}", "line 2: unknown key \"colour\""},
        {"{\"adapters\": []", "line 1: the text ends early"},
        {"{\"adapters\": [], \"adapters\": []}", "line 1: the key \"adapters\" is given twice"},
        {"{\"control\": true}", "line 1: missing \"adapters\""},
        {"{\"adapters\": [{\"id\": 1, \"gateways\": [{\"address\": 1,\n\"parameters\": {\"201\": {\"ip\": "
         "\"192.168.0.256\"}}}]}]}",
         "line 2: expected an address as 192.168.0.100"},
        {"{\"adapters\": [{\"id\": \"0x1\", \"type\": -1}]}",
         "line 1: expected a whole number of 0..4294967295"},
        {"{\"adapters\": [{\"id\": 1, \"gateways\": [{\"address\": 1, \"baudTable\": [{\"rate\": "
         "\"12345678901\"}]}]}]}",
         "line 1: a baud entry needs a rate text of at most 10 characters"},
        {"{\"adapters\": [{\"id\": 1, \"gateways\": [{\"address\": 1, \"parameters\": {\"5\": {\"hex\": "
         "\"abc\"}}}]}]}",
         "line 1: hex with an odd count of digits"},
    };
    // The whole message is compared, so a change of wording in the reader must be made here too.
    // The 11-character rate is one over the limit, and 256 is one over the highest address field.
    for (const auto& c : cases) {
        try {
            ReadScenario(c.json);
            ADD_FAILURE() << c.json;
        } catch (const JsonInputError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

TEST(ScenarioFileTest, NamesOfTwoHundredFiftySixCharactersAndNoMore) {
    const std::string name(256, 'n');
    const Scenario scenario = ReadScenario("{\"adapters\": [{\"id\": 1, \"name\": \"" + name + "\"}]}");
    EXPECT_EQ(scenario.adapters[0].name.size(), 256u);
    EXPECT_THROW(ReadScenario("{\"adapters\": [{\"id\": 1, \"name\": \"" + name + "n\"}]}"), JsonInputError);
}

TEST(ScenarioFileTest, TheWrittenFormReadsBackTheSame) {
    std::ifstream file(TVX_SOURCE_ROOT "/sim/gateway/scenarios/hall.json");
    std::stringstream text;
    text << file.rdbuf();
    // The edits below index the first adapter and its first gateway unchecked, so hall.json must
    // contain both.
    Scenario scenario = ReadScenario(text.str());
    scenario.reportedAdapters = 3;
    scenario.adapters[0].gateways[0].parameters[1] = {{'a', 0, 0xE9}, true}; // a NUL inside a text
    scenario.adapters[0].gateways[0].fail.calls = {12};
    EXPECT_EQ(ReadScenario(WriteScenario(scenario)), scenario);
    // Pins the exact text, including the defaults for keys left out: control and opens true, type
    // 2. Reported counts that were not given are not written, and the byte 2 comes back as hex 02.
    EXPECT_EQ(
        WriteScenario(ReadScenario(R"({"adapters": [{"id": "0x100000001", "gateways": [{"address": 5,
        "parameters": {"7": {"text": "A\u0000"}, "8": {"byte": 2}}}]}]})")),
        R"({"control":true,"adapters":[{"id":"0x100000001","type":2,"name":"","opens":true,"gateways":[)"
        R"({"address":"0x5","name":"","parameters":{"7":{"text":"A\u0000"},"8":{"hex":"02"}},"baudTable":[],)"
        R"("fail":{"read":[],"write":[],"command":[],"call":[]},"ports":[]}]}]})");
}

TEST(ScenarioFileTest, DottedAddresses) {
    EXPECT_EQ(ParseDottedAddress("10.0.0.7"), 0x0A000007u);
    EXPECT_EQ(ParseDottedAddress("255.255.255.255"), 0xFFFFFFFFu);
    // Covers a missing field, a trailing dot, an empty field, a field over 255 and a character
    // that is no digit.
    for (const char* bad : {"10.0.0", "10.0.0.7.", "10..0.7", "1000.0.0.7", "10.0.0.x", ""}) {
        EXPECT_FALSE(ParseDottedAddress(bad)) << bad;
    }
}

} // namespace
} // namespace Sim::Gateway
