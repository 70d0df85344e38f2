// feskar-demo as a person runs it: the real program against the simulated host and Operator on
// loopback, every wait bounded.
#include "testing/RunCommand.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Adds queries over the transcript to a finished run. They read fields with an empty default, so a
// line of another source that lacks the key is passed over instead of throwing.
struct DemoOutput : tvx::test::CommandRun {
    std::vector<std::string> OperatorRequests() const {
        std::vector<std::string> texts;
        for (const json& line : lines) {
            if (line.value("source", "") == "operator" && line.value("dir", "") == "in") {
                texts.push_back(line.value("text", ""));
            }
        }
        return texts;
    }
    std::vector<json> HostReceived(const std::string& packet) const {
        std::vector<json> found;
        for (const json& line : lines) {
            if (line.value("source", "") == "host" && line.value("dir", "") == "in" &&
                line.value("packet", "") == packet) {
                found.push_back(line);
            }
        }
        return found;
    }
    bool Stderr(const std::string& part) const {
        for (const json& line : lines) {
            if (line.value("source", "") == "feskar" &&
                line.value("stderr", "").find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // The first entry for the path decides. A SHA-256 is 32 bytes, so 64 hex digits; a file listed
    // with an empty digest, as for one that could not be read, counts as not written.
    bool FileWritten(const std::string& path) const {
        for (const json& line : lines) {
            if (line.value("source", "") == "file" && line.value("path", "") == path) {
                return line.value("sha256", "").size() == 64;
            }
        }
        return false;
    }
};

// The arguments are joined into one command line, which is why callers put single quotes around
// paths.
DemoOutput RunDemo(const std::string& arguments) {
    return {tvx::test::RunCommand(std::string(FESKAR_DEMO) + " " + arguments,
                                  {.errors = tvx::test::ErrorOutput::keep})};
}

class FeskarDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        // The folder is removed first because settings left in it would make a run continue an
        // earlier one.
        m_folder = fs::temp_directory_path() / ("feskar-demo-test-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
};

TEST_F(FeskarDemoTest, TheDefaultScenarioReachesOperatorAndHostInOrder) {
    const DemoOutput run = RunDemo("--keep '" + m_folder.string() + "'");
    EXPECT_EQ(run.exit, 0);
    ASSERT_FALSE(run.lines.empty());
    const std::string database = (m_folder / "db").string() + "/";
    // From StartProjection on, the requests follow the scenario's steps: Next gives NextLayer, the
    // two Cross commands give SetCrossField with 1 and then 0, the calibration leads to
    // SetTool,T1, and the Operator's LaserAlignmentChanged to the last GetSystemOrientation.
    // Comparing the whole list also catches an extra or repeated request.
    const std::vector<std::string> expected = {"GetOperatorDBInfo",     "Login,demo,***," + database,
                                               "SetJob,JobA",           "GetSystemOrientation,1",
                                               "GetOperatorVersion",    "SetJob,JobA",
                                               "SetPart,Wing",          "SetLayers,Wing",
                                               "StartProjection",       "NextLayer",
                                               "SetCrossField,1,1",     "SetCrossField,1,0",
                                               "SetJob,JobA",           "SetTool,T1",
                                               "GetSystemOrientation,1"};
    EXPECT_EQ(run.OperatorRequests(), expected);
    const std::vector<json> lists = run.HostReceived("OVIPNetworkElementList");
    // Has to stop the test on failure, since the first list is indexed next.
    ASSERT_EQ(lists.size(), 2u);
    // The element's transform: the identity rotation and the translation 10, 20, 30.
    const json element = lists[0].at("fields")[0].at("objects")[0].at("fields");
    // The sixteen values run row by row, which puts the translation at the fourth, eighth and
    // twelfth place.
    EXPECT_EQ(element[1].at("Transform"), json::parse("[1,0,0,10, 0,1,0,20, 0,0,1,30, 0,0,0,1]"));
    EXPECT_EQ(run.HostReceived("OVIPInterfaceReady").size(), 1u);
    EXPECT_TRUE(run.Stderr("Hit OK after Manually Aligning Projector in Operator"));
    EXPECT_TRUE(run.FileWritten("settings/OV_LPT_Settings.bin"));
    EXPECT_TRUE(run.FileWritten("db/PARTS/Wing.xml"));
    EXPECT_TRUE(run.FileWritten("db/TOOLS/T1.xml"));
    EXPECT_EQ(run.lines.back(), json::parse(R"({"event":"end","exitCode":0,"violations":0})"));
    // The transcript is ordered by time.
    std::int64_t last = 0;
    // Equal times pass, as several lines can fall into one millisecond. The closing end event has
    // no "t" and is skipped.
    for (const json& line : run.lines) {
        if (line.contains("t")) {
            EXPECT_GE(line.at("t").get<std::int64_t>(), last);
            last = line.at("t").get<std::int64_t>();
        }
    }
}

TEST_F(FeskarDemoTest, OfflineNothingReachesTheOperatorAndTheHostHearsTheInterfaceIsReady) {
    const DemoOutput run = RunDemo("--offline --keep '" + m_folder.string() + "'");
    EXPECT_EQ(run.exit, 0);
    EXPECT_TRUE(run.OperatorRequests().empty());
    EXPECT_EQ(run.HostReceived("OVIPInterfaceReady").size(), 1u);
    EXPECT_TRUE(run.Stderr("Work Offline?"));
    // Offline the part file lies directly in the work folder, not under db/PARTS as in the online
    // run.
    EXPECT_TRUE(run.FileWritten("Wing.xml"));
}

TEST_F(FeskarDemoTest, ASecondRunContinuesTheFirstFromItsSettings) {
    // The rest of the test reads the archive this run leaves behind, so a failure here ends it.
    ASSERT_EQ(RunDemo("--keep '" + m_folder.string() + "'").exit, 0);
    const std::string settings = (m_folder / "settings" / "OV_LPT_Settings.bin").string();
    const DemoOutput first = RunDemo("--dump-settings '" + settings + "'");
    ASSERT_EQ(first.exit, 0);
    ASSERT_EQ(first.lines.size(), 1u);
    const json& dump = first.lines[0];
    EXPECT_EQ(dump.at("operatorComputer"), "localhost");
    EXPECT_EQ(dump.at("ipAddress"), "0.0.0.0");
    EXPECT_EQ(dump.at("version"), 1);
    EXPECT_EQ(dump.at("clientVersion"), 4);
    EXPECT_EQ(dump.at("target"), 0);
    EXPECT_EQ(dump.at("units"), 1);
    // One run leaves a single ply although the projection holds three point lists; the dump after
    // the second run expects 2.
    EXPECT_EQ(dump.at("part"), json::parse(R"({"name":"Wing","plies":1})"));
    // T1 was calibrated with the points A, B and C.
    EXPECT_EQ(dump.at("tool").at("targets"), 3);

    // The second run reloads the part at connecting and adds a second layer to it.
    const DemoOutput second = RunDemo("--keep '" + m_folder.string() + "'");
    EXPECT_EQ(second.exit, 0);
    const std::vector<std::string> requests = second.OperatorRequests();
    ASSERT_GE(requests.size(), 4u);
    // In a first run the fourth request is GetSystemOrientation,1. SetPart,Wing in its place shows
    // that the part came from the settings.
    EXPECT_EQ(requests[3], "SetPart,Wing");
    const json again = RunDemo("--dump-settings '" + settings + "'").lines.at(0);
    EXPECT_EQ(again.at("part"), json::parse(R"({"name":"Wing","plies":2})"));
    EXPECT_EQ(again.at("operatorComputer"), "localhost");
}

TEST_F(FeskarDemoTest, AScenarioOfItsOwnRunsUntilABadStepAndTheProgramStillEnds) {
    fs::create_directories(m_folder);
    const fs::path scenario = m_folder / "scenario";
    // The temporary stream is destroyed at the end of this statement, which puts the text on disk
    // before the demo opens the file.
    std::ofstream(scenario) << "# a comment, then one command and a step nobody knows\n"
                               "command-nowait Next\n"
                               "operator-expect NextLayer\n"
                               "jump\n";
    const DemoOutput run =
        RunDemo("--scenario '" + scenario.string() + "' --keep '" + (m_folder / "work").string() + "'");
    EXPECT_EQ(run.exit, 2);
    EXPECT_NE(run.errors.find("feskar-demo: scenario line 4: bad step: expected one of logon, "),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find(", came jump\nsee feskar-demo --help\n"), std::string::npos) << run.errors;
    const std::vector<std::string> requests = run.OperatorRequests();
    ASSERT_FALSE(requests.empty());
    // The steps ahead of the bad one were still played, so the script is not refused as a whole.
    EXPECT_EQ(requests.back(), "NextLayer");
    EXPECT_EQ(run.lines.back(), json::parse(R"({"event":"end","exitCode":0,"violations":0})"));
}

// Each wait is said once when it starts; a step whose answer does not come is named with what it
// waited for, and the program still ends.
TEST_F(FeskarDemoTest, AStepWithoutItsAnswerIsNamed) {
    fs::create_directories(m_folder);
    const fs::path scenario = m_folder / "scenario";
    std::ofstream(scenario) << "# the host waits 100 ms for a cloud Feskar never sends\n"
                               "expect OVIPCloud 100\n"
                               "command-nowait Next\n";
    const DemoOutput run =
        RunDemo("--scenario '" + scenario.string() + "' --keep '" + (m_folder / "work").string() + "'");
    // A known step that fails gives 1, whereas a line that is no step gives 2.
    EXPECT_EQ(run.exit, 1);
    // The first two literals have no comma between them and form one text, so the second message
    // has to follow the first directly. The last text stops after "came" and leaves open what
    // arrived instead.
    for (const char* said :
         {"feskar-demo: waiting up to 60 s for feskar to tell the host that its interface is ready\n"
          "feskar-demo: playing the scenario, each step waiting up to 60 s\n",
          "feskar-demo: scenario line 2 (expect OVIPCloud 100) failed: expected OVIPCloud within 100 ms, "
          "came "}) {
        EXPECT_NE(run.errors.find(said), std::string::npos) << run.errors;
    }
    // The end event reports 0 although the demo itself exits with 1, so the two codes have to be
    // checked separately.
    EXPECT_EQ(run.lines.back(), json::parse(R"({"event":"end","exitCode":0,"violations":0})"));
}

TEST(FeskarDemoUsage, BadArgumentsAndAMissingArchiveAreRefused) {
    // The scenario path is checked for existence while the arguments are parsed, so a missing one
    // is bad usage, 2. The archive is opened only afterwards, so its absence is a failed run, 1.
    EXPECT_EQ(RunDemo("--bogus").exit, 2);
    EXPECT_EQ(RunDemo("--scenario /nonexistent/scenario").exit, 2);
    EXPECT_EQ(RunDemo("--dump-settings /nonexistent/OV_LPT_Settings.bin").exit, 1);
}

} // namespace
