/*
 * Runs the jorrin-device program through its command line and checks the exit code and the printed
 * JSON Lines as text. runTool hands the output back as a ToolRun, whose Starting picks out one
 * kind of line by its opening characters. The fixture gives a test an empty folder for the files
 * it writes and those the program writes. Result lines come in the order of the commands, so a
 * test finds a command's result by its position.
 */
#include "testing/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct ToolRun : tvx::test::CommandRun {
    // Keeps the printed order. rfind from position 0 can match only at the start of the line, so a
    // prefix further inside does not count.
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : textLines) {
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }
};

ToolRun runTool(const std::vector<std::string>& arguments) {
    // The run fills the CommandRun base of the aggregate, which works only while ToolRun has no
    // constructor of its own.
    return {tvx::test::RunCommand(tvx::test::CommandLine(JORRIN_DEVICE, arguments))};
}

class JorrinDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart. Tests within one
        // process use the same path in turn, so it is cleared first.
        folder = std::filesystem::temp_directory_path() / ("jorrin-device-test-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    // Runs after a failed ASSERT as well, so a broken test leaves no files to the next one.
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(JorrinDevice, ConnectAndCrossPrintTheLabelSixLinesAndThePicture) {
    const std::string svg = (folder / "cross.svg").string();
    const ToolRun run =
        runTool({"--scenario", HALL_SCENARIO, "--svg", svg, "--data", folder.string(), "connect", "cross"});
    EXPECT_EQ(run.exit, 0);
    const std::vector<std::string> results = run.Starting("{\"cmd\"");
    // An ASSERT, as the lines below index into results and must not run when there are fewer.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], R"({"cmd":"connect","ok":true,"label":"SNKST00001   FW v.2.15","rows":[]})");
    // Compares only the start, up to "41.", so the further digits of the angle may vary.
    EXPECT_EQ(results[1].rfind(R"({"cmd":"cross","ok":true,"crossShown":true,"fieldAngle":41.)", 0), 0u);
    const std::vector<std::string> lines = run.Starting("{\"line\"");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], R"({"line":[-250, 0, 0, 250, 0, 0],"colour":"0x0F00FF00","added":1})");
    std::ifstream picture(svg);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(picture)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("#00a000"), std::string::npos); // the green cross and square
    EXPECT_NE(text.find("<circle"), std::string::npos); // the targets
}

TEST_F(JorrinDevice, ZeroThenARequestWritesThePartAndListsIt) {
    // One ProjectorPoints named Wing with the points P1 and P2; the name turns up again as the
    // file Wing.txt beside the projection path.
    const std::string request =
        R"([{"objects":[{"class":"ProjectorPoints","fields":[{"CString":"Wing"},{"objects":[)"
        R"({"class":"ProjectorPointAndNormal","fields":[{"CString":"P1"},{"Vector":[1,2,3]},{"BYTE":0},{"Vector":[0,0,0]}]},)"
        R"({"class":"ProjectorPointAndNormal","fields":[{"CString":"P2"},{"Vector":[4,5,6]},{"BYTE":0},{"Vector":[0,0,0]}]}]}]}]}])";
    const ToolRun run =
        runTool({"--scenario", HALL_SCENARIO, "--data", folder.string(), "connect", "zero", "project-path",
                 (folder / "Projection.txt").string(), "request", request, "list"});
    EXPECT_EQ(run.exit, 0);
    const std::vector<std::string> results = run.Starting("{\"cmd\"");
    ASSERT_EQ(results.size(), 5u);
    // connect, zero, project-path and request give results 0 to 3 and list gives 4; the other
    // words are arguments and print no result.
    EXPECT_EQ(results[3], R"({"cmd":"request","ok":true,"file":")" + (folder / "Wing.txt").string() + "\"}");
    EXPECT_NE(results[4].find(R"("index":0)"), std::string::npos);
    EXPECT_EQ(run.Starting("{\"line\"").size(), 1u);
}

TEST_F(JorrinDevice, AFailedCommandExitsOneAndBadUsageTwo) {
    // The command is well formed but its file does not exist, so it gives false: exit 1 and one
    // message box, not a usage error.
    const ToolRun noCalibration = runTool({"--scenario", HALL_SCENARIO, "--data", folder.string(), "connect",
                                           "file", (folder / "missing.txt").string()});
    EXPECT_EQ(noCalibration.exit, 1);
    EXPECT_EQ(noCalibration.Starting("{\"box\"").size(), 1u);
    // In turn: an unknown command, no --scenario, a scenario file that does not exist, a radius
    // that is no number, a colour out of range and an unknown option.
    const std::vector<std::vector<std::string>> badUsages = {
        {"--scenario", HALL_SCENARIO, "dance"},
        {"connect"},
        {"--scenario", (folder / "none.json").string(), "connect"},
        {"--scenario", HALL_SCENARIO, "--data", folder.string(), "radius", "nan"},
        {"--scenario", HALL_SCENARIO, "--data", folder.string(), "colour", "256"},
        {"--scenario", HALL_SCENARIO, "--bogus", "connect"},
    };
    for (const std::vector<std::string>& arguments : badUsages) {
        // EXPECT lets the loop go on after a failure, and the streamed command line tells which
        // case it was.
        EXPECT_EQ(runTool(arguments).exit, 2) << tvx::test::CommandLine("jorrin-device", arguments);
    }
}

} // namespace

namespace {

TEST_F(JorrinDevice, TheProjectorChooserListsTheRowsAndTakesTheChosenOne) {
    const std::string scenario = (folder / "two.json").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program reads it.
    std::ofstream(scenario)
        << R"({"adapters": [{"id": 1, "name": "LAN", "gateways": [{"address": 7, "name": "G",
        "ports": [1]}]}], "kst": [{"port": 1, "address": 2, "serial": "KST00002"},
        {"port": 1, "address": 5, "firmware": 213, "serial": "KST00005"}]})";
    // Rows count from 0, so --choose 1 takes the second projector, KST00005, whose firmware 213
    // shows as 2.13.
    const ToolRun run =
        runTool({"--scenario", scenario, "--data", folder.string(), "--choose", "1", "connect"});
    EXPECT_EQ(run.exit, 0);
    const std::vector<std::string> results = run.Starting("{\"cmd\"");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], R"({"cmd":"connect","ok":true,"label":"SNKST00005   FW v.2.13","rows":[")"
                          R"(      2                KST00002","      5                KST00005"]})");
}

} // namespace

namespace {

TEST_F(JorrinDevice, AutoAlignSendsTheTransformAndTheReportToTheHost) {
    // The sample hall's four targets with the angles near which the projector sees them.
    const std::string alignment = (folder / "Alignment.txt").string();
    std::ofstream(alignment) << "[A]\nX=-600\nY=-400\nZ=0\nPhi=-16.6\nTheta=-11.4\n"
                                "[B]\nX=700\nY=-300\nZ=0\nPhi=19.4\nTheta=-8.4\n"
                                "[C]\nX=500\nY=600\nZ=0\nPhi=14.1\nTheta=16.8\n"
                                "[D]\nX=-400\nY=500\nZ=0\nPhi=-11.2\nTheta=14.0\n";
    const ToolRun run = runTool({"--scenario", HALL_SCENARIO, "--data", folder.string(), "connect", "radius",
                                 "0.5", "align-path", alignment, "auto-align"});
    EXPECT_EQ(run.exit, 0);
    const std::vector<std::string> results = run.Starting("{\"cmd\"");
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[3], R"({"cmd":"auto-align","ok":true})");
    int transforms = 0;
    int reports = 0;
    for (const std::string& line : run.textLines) {
        // && binds tighter than +=, so a line adds 1 when it holds both texts and 0 otherwise.
        transforms += line.find(R"("dir":"recv")") != std::string::npos &&
                      line.find(R"("class":"OVIPNetworkElementList")") != std::string::npos;
        reports += line.find(R"("class":"OVIPInstReportItem")") != std::string::npos &&
                   line.find("Points Used 4") != std::string::npos;
    }
    // Exactly one of each, so a transform or report sent twice fails as well as one not sent.
    EXPECT_EQ(transforms, 1);
    EXPECT_EQ(reports, 1);
}

} // namespace
