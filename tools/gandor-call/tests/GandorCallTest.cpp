/*
 * Checks script reading and operation results in two ways: in process, with a script parsed and
 * run on a gateway object built directly over the simulated framework, and through the built
 * program, whose output and exit code are compared. The in-process helper builds a fresh framework
 * on each run, so a value written by one test cannot reach another. Within one script the
 * operations share the device state, so a get after a set reads the written value back.
 */
#include "gateway/CControl.h"
#include "sim/gateway/ScenarioFile.h"
#include "sim/gateway/SimulatedFramework.h"
#include "testing/RunCommand.h"
#include "tools/gandor-call/GatewayScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace GandorCall {
namespace {

// The macro must expand to a string literal, because it is joined to the path at compile time.
const char* const kHall = TVX_SOURCE_ROOT "/sim/gateway/scenarios/hall.json";

Sim::Gateway::Scenario hall() {
    std::ifstream file(kHall);
    std::stringstream text;
    text << file.rdbuf();
    return Sim::Gateway::ReadScenario(text.str());
}

// Runs the script on the hall gateway; each operation's device calls, then its line.
std::vector<std::string> run(const std::string& script) {
    // The script is parsed before any device object exists, so a ScriptError leaves nothing to
    // release.
    std::vector<ScriptCall> calls = ReadScript(script);
    Sim::Gateway::SimulatedFramework framework(hall());
    Quorix::IAdapter* adapter = framework.OpenAdapter(2, 1, 1);
    Quorix::Gateway::Ethernet::CControl control;
    Quorix::Gateway::IEthernet* gateway = control.CreateEthernet(adapter, 0xC0A80064, 0);
    std::vector<std::string> lines;
    for (ScriptCall& call : calls) {
        // Remembering the count before the operation leaves out the calls already recorded by
        // opening the adapter or by earlier script lines.
        const std::size_t before = framework.Calls().size();
        const std::string line = RunCall(*gateway, call);
        for (std::size_t i = before; i < framework.Calls().size(); ++i) {
            lines.push_back(Sim::Gateway::CallLine(framework.Calls()[i]));
        }
        // The result follows the device calls that led to it, the same order in which the program
        // prints them.
        lines.push_back(line);
    }
    // The gateway object was made from the adapter, so it is released first, as the program does
    // too.
    gateway->Release();
    adapter->Release();
    return lines;
}

TEST(GandorCallTest, OutsPrintByKindAndUntouchedOnesSaySo) {
    // The name "Hall 3 gateway" takes 15 bytes with its null, yet a buffer of 24 is refused with
    // error 87 and no device call, while 25 is accepted and 40 still reads 25. The MAC address is
    // read as 6 bytes but printed as 8: the last two are 00 rather than the 0xA5 fill, so the
    // operation wrote them as well. The firmware text "Gateway 2.13b" needs 14 bytes, so a buffer
    // of 13 stays untouched although the operation succeeds.
    const std::vector<std::string> expected = {
        R"({"call":"read","id":906,"size":1,"index":null,"outLength":false,"ok":true,"hex":"01"})",
        R"({"call":"read","id":907,"size":1,"index":null,"outLength":false,"ok":true,"hex":"00"})",
        R"({"op":"GetTrigger","ok":true,"lastError":0,"out":{"mode":1,"falling":0,"source":null}})",
        R"({"call":"read","id":104,"size":25,"index":null,"outLength":true,"ok":true,"hex":"48616c6c2033206761746577617900"})",
        R"({"op":"GetDeviceName","ok":true,"lastError":0,"out":{"name":"Hall 3 gateway"}})",
        R"({"op":"GetDeviceName","ok":false,"lastError":87,"out":{"name":"untouched"}})",
        R"({"call":"read","id":1700,"size":25,"index":null,"outLength":true,"ok":true,"secret":true})",
        R"({"op":"GetPassword","ok":true,"lastError":0,"out":{"password":5}})",
        R"({"call":"read","id":200,"size":6,"index":null,"outLength":false,"ok":true,"hex":"0050c28a0117"})",
        R"({"op":"GetMacAddress","ok":true,"lastError":0,"out":{"address":"00:50:c2:8a:01:17:00:00"}})",
        R"({"call":"write","id":104,"size":9,"index":null,"ok":true,"hex":"4772f6df652048616c"})",
        R"({"op":"SetDeviceName","ok":true,"lastError":0})",
        R"({"call":"read","id":104,"size":25,"index":null,"outLength":true,"ok":true,"hex":"4772f6df652048616c00"})",
        R"({"op":"GetDeviceName","ok":true,"lastError":0,"out":{"name":"Größe Hal"}})",
        R"({"op":"GetUdpPort","ok":false,"lastError":87,"out":{"port":"untouched"}})",
        R"({"call":"read","id":103,"size":3,"index":null,"outLength":false,"ok":true,"hex":"020d62"})",
        R"({"call":"read","id":1901,"size":25,"index":null,"outLength":true,"ok":true,"hex":"4761746577617920322e31336200"})",
        // The text still holds its fill pattern: asked again under the other one.
        R"({"call":"read","id":103,"size":3,"index":null,"outLength":false,"ok":true,"hex":"020d62"})",
        R"({"call":"read","id":1901,"size":25,"index":null,"outLength":true,"ok":true,"hex":"4761746577617920322e31336200"})",
        R"({"op":"GetFirmware","ok":true,"lastError":0,"out":{"version":"2.13b","text":"untouched"}})",
    };
    // The UTF-8 script spells "Größe Hal" in 11 bytes, but the device gets 9, since ö and ß become
    // the single bytes f6 and df; the write carries no terminating null.
    EXPECT_EQ(run("GetTrigger out out null\nGetDeviceName 25\nGetDeviceName 24\n\n# the password\n"
                  "GetPassword 25\nGetMacAddress out\nSetDeviceName Größe Hal\nGetDeviceName 40\n"
                  "GetUdpPort 0 9 out\nGetFirmware out 13\n"),
              expected);
}

// A value equal to the storage's fill pattern (0xA5) was still written by the call.
TEST(GandorCallTest, AValueLikeTheFillPatternIsStillAValue) {
    // Only the operation lines are kept, because the repeated run that tells a written 0xA5 from
    // the fill also repeats the device reads. 165 is 0xA5, so one run could not decide; the
    // refused GetDeviceName shows that a buffer left alone is still reported as untouched.
    std::vector<std::string> said;
    for (const std::string& line : run("SetBusCycles 0 165\nGetBusCycles 0 out\nGetDeviceName 24\n")) {
        if (line.starts_with(R"({"op")")) {
            said.push_back(line);
        }
    }
    EXPECT_EQ(said, (std::vector<std::string>{
                        R"({"op":"SetBusCycles","ok":true,"lastError":0})",
                        R"({"op":"GetBusCycles","ok":true,"lastError":0,"out":{"cycles":165}})",
                        R"({"op":"GetDeviceName","ok":false,"lastError":87,"out":{"name":"untouched"}})",
                    }));
}

TEST(GandorCallTest, ScriptFaultsNameTheirLine) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"GetDeviceIP out\nFrobnicate 3", "line 2: unknown operation \"Frobnicate\""},
        {"GetTrigger out out", "line 1: GetTrigger takes 3 arguments"},
        {"\n\nSetDeviceIP 10.0.0.256", "line 3: bad address \"10.0.0.256\""},
        {"SetBusCycles 0 256", "line 1: bad cycles \"256\""},
        {"GetDeviceIP maybe", "line 1: bad address \"maybe\""},
        {"GetDeviceName 5000", "line 1: bad name \"5000\""},
        {"SetDeviceName", "line 1: SetDeviceName takes 1 arguments"},
    };
    for (const auto& c : cases) {
        try {
            ReadScript(c.script);
            // Reached only when the script was accepted; the failure is recorded and the remaining
            // cases still run.
            ADD_FAILURE() << c.script;
        } catch (const ScriptError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

// Runs the program with the script on its standard input.
tvx::test::CommandRun runProgram(const std::string& arguments, const std::string& script) {
    return tvx::test::RunCommand(GANDOR_CALL " " + arguments, {.input = script});
}

TEST(GandorCallTest, TheProgramWritesTheAddressAndReadsItBack) {
    const tvx::test::CommandRun run =
        runProgram(std::string("--scenario ") + kHall, "SetDeviceIP 10.0.0.7\nGetDeviceIP out\n");
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.text, R"({"op":"CreateEthernet","ok":true,"lastError":0}
{"call":"write","id":201,"size":4,"index":null,"ok":true,"hex":"0a000007"}
{"op":"SetDeviceIP","ok":true,"lastError":0}
{"call":"read","id":201,"size":4,"index":null,"outLength":false,"ok":true,"hex":"0a000007"}
{"op":"GetDeviceIP","ok":true,"lastError":0,"out":{"address":"10.0.0.7"}}
)");
}

// Each scenario stops the program at a different step. An adapter of type 3 is not listed as an
// Ethernet adapter, so the count is 0 and is left out of the line. With 12 reported adapters the
// count is capped at the 10 records, index 0 passes, and gateway index 1 then fails against a
// count of 1.
TEST(GandorCallTest, AnAdapterThatDoesNotOpenOrIsNoEthernetAdapterGivesNoGatewayObject) {
    const struct {
        const char* scenario;
        const char* output;
    } cases[] = {
        {R"({"adapters": [{"id": 1, "opens": false, "gateways": [{"address": 5}]}]})",
         "{\"op\":\"OpenAdapter\",\"ok\":false,\"lastError\":0}\n"},
        {R"({"adapters": [{"id": 1, "type": 3, "gateways": [{"address": 5}]}]})",
         "{\"op\":\"EnumerateAdapters\",\"ok\":false,\"lastError\":0}\n"},
        {R"({"reportedAdapters": 12, "adapters": [{"id": 1, "reportedGateways": 1, "gateways": []}]})",
         "{\"op\":\"EnumerateGateways\",\"ok\":false,\"lastError\":0,\"count\":1}\n"},
        {R"({"control": false, "adapters": []})", "{\"op\":\"OpenControl\",\"ok\":false,\"lastError\":0}\n"},
    };
    const std::string path = ::testing::TempDir() + "gandor-call-scenario.json";
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the program opens it.
        std::ofstream(path) << c.scenario;
        const tvx::test::CommandRun run = runProgram("--scenario " + path + " --gateway 1", "");
        EXPECT_EQ(run.exit, 1) << c.scenario;
        EXPECT_EQ(run.text, c.output) << c.scenario;
    }
    std::remove(path.c_str());
}

TEST(GandorCallTest, TheProgramsExitCodes) {
    // Index 1 passes the option's range of 0 to 9 but names no usable gateway in the scenario,
    // which gives 1; index 10 below is already refused while the command line is parsed, which
    // gives 2.
    EXPECT_EQ(runProgram(std::string("--scenario ") + kHall + " --gateway 1", "").exit, 1);
    EXPECT_EQ(runProgram(std::string("--scenario ") + kHall, "GetDeviceIP\n").exit, 2);
    EXPECT_EQ(runProgram("--scenario " TVX_SOURCE_ROOT "/tools/gandor-call/CMakeLists.txt", "").exit, 2);
    EXPECT_EQ(runProgram("--adapter 1", "").exit, 2);
    EXPECT_EQ(runProgram(std::string("--scenario ") + kHall + " --gateway 10", "").exit, 2); // past the list
}

} // namespace
} // namespace GandorCall
