// jorrin-demo as a person runs it: the program launched by the simulated host with the sample
// script, on a simulated projector.
#include "sim/gateway/JsonValue.h"
#include "testing/RunCommand.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What an earlier run left in the folder (a port log, a third picture) is not part of this one.
TEST(JorrinDemo, EveryCommandAnswersTwoAndTheFilesAppear) {
    const tvx::test::TempFolder scratch;
    const std::filesystem::path folder = scratch.path("out");
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "projector.jsonl") << "earlier\n";
    std::ofstream(folder / "frame-3.svg") << "earlier";
    const tvx::test::CommandRun run =
        tvx::test::RunCommand(std::string(JORRIN_DEMO) + " --out '" + folder.string() + "'");
    EXPECT_EQ(run.exit, 0);
    ASSERT_FALSE(run.textLines.empty());
    const Sim::Gateway::JsonValue summary = Sim::Gateway::ParseJson(run.textLines.back());
    ASSERT_EQ(summary.Find("event")->text, "summary");
    EXPECT_TRUE(summary.Find("ok")->boolean);
    std::vector<std::string> answered;
    for (const Sim::Gateway::JsonValue& completion : summary.Find("completions")->items) {
        answered.push_back(completion.Find("command")->text + " " + completion.Find("code")->text);
    }
    EXPECT_EQ(answered, (std::vector<std::string>{"Set Auto Align File C:\\Orvalis Data\\Alignment.txt 2",
                                                  "Auto Align 2", "Get Alignment Transform Demo 2",
                                                  "Set Color Red 2", "Cross 2", "Cross 2", "Pause 2"}));
    // The pose found by "Auto Align": unit axes, 2000 mm above the plate (in inches).
    const std::vector<Sim::Gateway::JsonValue>& rows = summary.Find("transform")->items;
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        double length = 0.0;
        for (std::size_t row = 0; row < 3; ++row) {
            const double value = std::stod(rows[row].items.at(axis).text);
            length += value * value;
        }
        EXPECT_NEAR(length, 1.0, 1e-9) << axis;
    }
    EXPECT_NEAR(std::stod(rows[2].items.at(3).text), 2000.0 / 25.4, 0.5);
    // The ply in red, then the cross: one picture each, in order.
    const std::string first = (folder / "frame-1.svg").string();
    const std::string second = (folder / "frame-2.svg").string();
    EXPECT_EQ(summary.Find("frames")->text, "2");
    std::vector<std::string> pictures;
    for (const Sim::Gateway::JsonValue& picture : summary.Find("svg")->items) {
        pictures.push_back(picture.text);
    }
    EXPECT_EQ(pictures, (std::vector<std::string>{first, second}));
    EXPECT_EQ(summary.Find("partFile")->text,
              (folder / "drives" / "C" / "Orvalis Data" / "Wing.txt").string());
    EXPECT_EQ(summary.Find("exit")->text, "0");
    EXPECT_NE(readFile(first).find("#d00000"), std::string::npos);
    EXPECT_NE(readFile(second).find("<line"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "frame-3.svg"));
    EXPECT_TRUE(std::filesystem::exists(folder / "drives" / "C" / "Orvalis Data" / "Wing.txt"));
    EXPECT_GT(std::filesystem::file_size(folder / "host.jsonl"), 0u);
    EXPECT_EQ(readFile(folder / "projector.jsonl").rfind("{", 0), 0u);
}

// The waits are said once on standard error, and a step that gets no answer is named with what it
// waited for.
TEST(JorrinDemo, AStepWithoutItsAnswerIsNamed) {
    const tvx::test::TempFolder scratch;
    const std::string script = scratch.path("steps.script");
    std::ofstream(script) << "logon\nexpect OVIPCloud 100\n";
    const tvx::test::CommandRun run = tvx::test::RunCommand(
        std::string(JORRIN_DEMO) + " --out '" + scratch.path("out") + "' --script '" + script + "'",
        {.errors = tvx::test::ErrorOutput::keep});
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(run.errors.find("jorrin-demo: running jorrin; each step of " + script +
                              " waits up to 30 s for its answer\n"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find(
                  "jorrin-demo: line 2 (expect OVIPCloud 100) failed: expected OVIPCloud within 100 ms, "
                  "came "),
              std::string::npos)
        << run.errors;
    ASSERT_FALSE(run.textLines.empty());
    EXPECT_NE(run.textLines.back().find(R"("failedStep":2,"expected":"OVIPCloud within 100 ms")"),
              std::string::npos);
}

// jorrin draws its shown dialog after each of the host's steps, named by the step's line; comments
// and blank lines are no steps.
TEST(JorrinDemo, PicturesOfJorrinsDialogAfterEachStep) {
    const tvx::test::TempFolder scratch;
    const std::string script = scratch.path("steps.script");
    std::ofstream(script) << "# logged on and ready\nlogon\n\nexpect OVIPInterfaceReady\nclose\n";
    const std::filesystem::path shots = scratch.path("shots");
    const tvx::test::CommandRun run =
        tvx::test::RunCommand(std::string(JORRIN_DEMO) + " --out '" + scratch.path("out") + "' --script '" +
                              script + "' --png '" + shots.string() + "'");
    EXPECT_EQ(run.exit, 0);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    // Once the host hung up, jorrin may end before it draws.
    std::erase(files, "step-005-1.png");
    EXPECT_EQ(files, (std::vector<std::string>{"step-002-1.png", "step-004-1.png"}));
    EXPECT_EQ(readFile(shots / "step-004-1.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST(JorrinDemo, BadUsageEndsWithTwo) {
    for (const char* arguments : {"", "--out", "--out /tmp/x --firmware 21x", "--out /tmp/x --firmware 70000",
                                  "--out /tmp/x --script /nonexistent", "--out /tmp/x --colour red"}) {
        EXPECT_EQ(tvx::test::RunCommand(std::string(JORRIN_DEMO) + " " + arguments).exit, 2) << arguments;
    }
}

} // namespace
