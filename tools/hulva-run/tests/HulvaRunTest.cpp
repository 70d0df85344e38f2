#include "tools/hulva-run/HulvaRun.h"

#include "platform/com/ComRuntime.h"
#include "sim/laserguide/LaserGuideSim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

class HulvaRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = std::filesystem::temp_directory_path() / ("hulva-run-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // The lines printed for the script, and the exit code.
    std::string run(const std::string& script, const std::vector<std::string>& extra = {}) {
        const std::filesystem::path file = m_root / "script.txt";
        std::ofstream(file) << script;
        std::vector<std::string> arguments{"--root", (m_root / "R").string(), "--local-time",
                                           "2024-05-06T07:08:09"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(file.string());
        std::string error;
        const std::optional<HulvaRun::Options> options = HulvaRun::ParseOptions(arguments, error);
        EXPECT_TRUE(options) << error;
        std::FILE* out = std::tmpfile();
        m_code = HulvaRun::Run(*options, out);
        std::rewind(out);
        std::string text;
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) {
            text.append(buffer, n);
        }
        std::fclose(out);
        return text;
    }

    std::filesystem::path m_root;
    int m_code = -1;
};

bool has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

TEST_F(HulvaRunTest, ConnectProjectAndDump) {
    const std::string out = run("type 1038 10.0.0.7\nclick 1039\nstate\n"
                                "host project Wing 0,0,0/10,0,0/10,5,0\n"
                                "dump C:\\Orvalis Data\\Wing.txt\nstate\n");
    EXPECT_EQ(m_code, 0) << out;
    EXPECT_TRUE(has(
        out,
        R"("method":"EnableLogging","args":[1,"C:\\Orvalis Data\\AGprojector\\HulvaLog.txt"],"result":4)"))
        << out;
    EXPECT_TRUE(has(out, R"("method":"SetIPAddress","args":[1,"10.0.0.7"],"result":0)")) << out;
    EXPECT_TRUE(has(out, R"("method":"GoOnline","args":[1],"result":0)")) << out;
    EXPECT_TRUE(has(out, R"("method":"GetFocusRange","args":[1,0],"result":0)")) << out;
    EXPECT_TRUE(has(out, R"("focus":15)")) << out;
    EXPECT_TRUE(has(
        out,
        R"("text":"PENUP\u000d\u000aGOTO  0.000000  0.000000  0.000000\u000d\u000aPENDOWN\u000d\u000aGOTO  10.000000  0.000000  0.000000\u000d\u000aGOTO  10.000000  5.000000  0.000000\u000d\u000a")"))
        << out;
    EXPECT_TRUE(has(out, R"("partName":"C:\\Orvalis Data\\Wing.txt")")) << out;
    EXPECT_TRUE(has(
        out, R"({"event":"projection","state":"projected","file":"C:\\Orvalis Data\\Wing.txt","plies":1)"))
        << out;
    EXPECT_TRUE(has(out, R"("event":"exit","code":0,"settingsHex":")")) << out;
}

TEST_F(HulvaRunTest, ConnectStopsFocusIsCheckedAndComErrorsAreShown) {
    const std::string out =
        run("sim fault SetIPAddress result=3 once\ntype 1038 10.0.0.7\nclick 1039\nclick 1039\n"
            "type 1047 65546\nclick 1048\nsim dead\nclick 1004\nclick 1006\nstate\n");
    EXPECT_EQ(m_code, 0) << out;
    std::size_t online = 0;
    for (std::size_t at = out.find("\"GoOnline\""); at != std::string::npos;
         at = out.find("\"GoOnline\"", at + 1)) {
        ++online;
    }
    EXPECT_EQ(online, 1u) << out; // the first connect stopped at the refused address
    EXPECT_TRUE(has(out, R"("text":"Invalid IP address")")) << out;
    EXPECT_TRUE(has(
        out,
        R"("event":"msgbox","caption":"Invalid Distance","text":"Maximum Distance is 50 ft.","flags":"0x50010")"))
        << out;
    EXPECT_FALSE(has(out, R"("method":"SendFocusCommand")")) << out;
    EXPECT_TRUE(has(out, R"({"event":"status","text":"COM error 0x80010108"})")) << out;
    EXPECT_TRUE(has(out, R"("crossShown":0,"focus":15)")) << out;
}

TEST_F(HulvaRunTest, HeldKeyActsOnceWhenReleasedAndPatternsAreDrawn) {
    const std::filesystem::path svg = m_root / "svg";
    const std::string out = run("type 1038 10.0.0.7\nclick 1039\nkey down 0x76\nkey down 0x76\nkey up 0x76\n"
                                "key down VK_ESCAPE\nhost project - 0,0,0/1,1,0\nstate\n",
                                {"--svg", svg.string()});
    EXPECT_EQ(m_code, 0) << out;
    std::size_t stops = 0;
    for (std::size_t at = out.find("\"StopProjection\""); at != std::string::npos;
         at = out.find("\"StopProjection\"", at + 1)) {
        ++stops;
    }
    EXPECT_EQ(stops, 1u) << out;
    const std::filesystem::path picture = svg / "pattern-1.svg";
    EXPECT_TRUE(std::filesystem::exists(picture)) << out;
    EXPECT_TRUE(has(out, R"("partName":"C:\\Orvalis Data\\PartFromOV.txt")")) << out;
    EXPECT_TRUE(has(out, "\"svg\":\"" + picture.string() + "\"")) << out;
}

TEST_F(HulvaRunTest, FilterDialogAndPartMode) {
    const std::string out =
        run("click 1045\nclick 1010\ntype 1021 15\nkey down VK_ESCAPE\nkey up VK_ESCAPE\nok\n"
            "click 1041\nstate\nclick 1045\nclick 1026\ntype 1028 1\nclose\nstate\n");
    EXPECT_EQ(m_code, 0) << out;
    // Escape did not close the filter dialog: OK was still there to take the angle.
    EXPECT_TRUE(has(
        out,
        R"("newPart":0,"address":"0.0.0.0","crossShown":0,"focus":0,"filterCaption":"Filter: Min Angle 15.0 deg."})"))
        << out;
    EXPECT_FALSE(has(out, "Filter: 1 Pts.")) << out; // closing the window cancels
}

TEST_F(HulvaRunTest, ComponentIsReleasedAndComStaysInitialised) {
    const int before = tvx::com::InitializeCount();
    run("", {"--start", "cancel"});
    EXPECT_EQ(tvx::com::InitializeCount(), before); // a refused logon ends before COM
    const std::string out = run("");
    EXPECT_TRUE(has(out, R"("event":"exit","code":0,"settingsHex":")")) << out;
    EXPECT_EQ(tvx::com::InitializeCount(), before + 1);
    EXPECT_EQ(tvx::sim::laserguide::LaserGuideSim::Instance().ObjectReferences(), 0u);
}

TEST_F(HulvaRunTest, CreationFailuresShowTheBoxAndWriteNoSettings) {
    const std::filesystem::path settings = m_root / "R" / "settings" / "OV_AG_Settings.bin";
    std::filesystem::create_directories(settings.parent_path());
    std::ofstream(settings, std::ios::binary) << "old bytes";
    for (const char* start : {"unregistered", "olerun", "nointerface", "nullinterface"}) {
        SCOPED_TRACE(start);
        const std::string out = run("state\n", {"--start", start});
        std::ifstream in(settings, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str(), "old bytes");
        EXPECT_TRUE(has(
            out,
            R"("event":"msgbox","caption":"Register LaserGuide.dll","text":"Error: Could not create Laser Guide Instance.)"))
            << out;
        EXPECT_TRUE(has(out, R"("flags":"0x50010")")) << out;
        EXPECT_TRUE(has(out, R"({"event":"exit","code":0})")) << out;
        EXPECT_FALSE(has(out, R"("event":"call")")) << out;
    }
}

TEST_F(HulvaRunTest, RefusedLogonEndsBeforeTheComponent) {
    const std::string out = run("state\n", {"--start", "cancel"});
    EXPECT_TRUE(has(out, "Could not connect to Orvalis.  Try Again?")) << out;
    EXPECT_FALSE(has(out, "Register LaserGuide.dll")) << out;
    EXPECT_TRUE(has(out, R"({"event":"exit","code":0})")) << out;
}

TEST_F(HulvaRunTest, HostAlignmentCommandsAndCalibrations) {
    const std::string out = run("type 1038 10.0.0.7\nclick 1039\n"
                                "host command Set Auto Align File C:\\Jobs\\wing.TXT\n"
                                "host command Auto Align\n"
                                "host cal CAL1 T1,0,0,0 T2,1,0,0 T3,0,1,0\n"
                                "host measgroup G T1,0,0,0\nstate\n");
    EXPECT_EQ(m_code, 0) << out;
    EXPECT_TRUE(has(out, "Must have at least 4 points in Cal Set CAL1")) << out;
    EXPECT_TRUE(has(out, R"(C:\\Jobs\\wing.TXTTarget File must be '*.txt')")) << out;
    EXPECT_FALSE(has(out, R"("method":"RunAutoAlign")")) << out;
}

TEST_F(HulvaRunTest, PingIsToldNeverRun) {
    const std::string out = run("type 1038 10.0.0.7\nclick 1046\n");
    EXPECT_EQ(m_code, 0) << out;
    EXPECT_TRUE(has(out, R"({"event":"ping","argv":["ping","-c","4","10.0.0.7"],"ran":false})")) << out;
}

} // namespace
