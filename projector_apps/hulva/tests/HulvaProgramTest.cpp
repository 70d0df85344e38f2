// The hulva program as the host starts it, in a process of its own that ends as programs end.
#include "testing/RunCommand.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// No LaserGuide component is registered: after the logon the box says so, and the program ends by
// itself with 1 (it could not start its instrument), its settings not written.
TEST(HulvaProgram, WithoutTheComponentItSaysSoAndEnds) {
    const tvx::test::ScratchEnvironment scratch;
    const tvx::test::CommandRun run = tvx::test::RunCommand(
        tvx::test::CommandLine(HOST_SIM_PROGRAM, {"--instrument", "0:AG:148", "-", "--", HULVA_PROGRAM}),
        {.input = "logon\nwait-exit\n", .errors = tvx::test::ErrorOutput::keep});
    EXPECT_EQ(run.exit, 0) << run.errors;
    EXPECT_TRUE(run.Has({{"event", "exit"}, {"code", 1}})) << run.text;
    EXPECT_NE(run.errors.find("[Register LaserGuide.dll] Error: Could not create Laser Guide Instance."),
              std::string::npos)
        << run.errors;
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(scratch.settingsFolder()) / "OV_AG_Settings.bin"));
}

} // namespace
