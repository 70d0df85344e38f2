// The simulated host's command-line program driving the real brivo program.
#include "testing/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Runs the simulator program as a child process against a temporary folder and judges it by exit
// code, printed text and written file. Run must come before a test reads printed.
class HostSimProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test processes that run at the same time. Tests within one
        // process reuse the name in turn, which works because TearDown deletes the folder.
        m_dir = std::filesystem::temp_directory_path() / ("tvx-host-sim-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Runs the simulator; returns its exit code and keeps what it printed.
    int Run(const std::string& output) {
        const tvx::test::CommandRun run = tvx::test::RunCommand(
            tvx::test::CommandLine(HOST_SIM_PROGRAM, {"--program", BRIVO_PROGRAM, "--source", SAMPLE_FILE,
                                                      "--output", output, "--options", "1,1,0,0,1,0"}),
            {.errors = tvx::test::ErrorOutput::merge});
        printed = run.text;
        return run.exit;
    }

    std::filesystem::path m_dir;
    std::string printed;
};

TEST_F(HostSimProgram, CompleteExchangeExitsZero) {
    const std::string output = (m_dir / "demo.tvxE57").string();
    EXPECT_EQ(Run(output), 0) << printed;
    EXPECT_NE(printed.find("announcement: client E57 listening on 127.0.0.1:"), std::string::npos) << printed;
    // SAMPLE_FILE is joined to its neighbours as adjacent literals, so the macro must expand to a
    // string literal.
    EXPECT_NE(printed.find("answer: " SAMPLE_FILE " -> " + output), std::string::npos) << printed;
    // file_size throws when the file does not exist, so a missing output fails the test too.
    EXPECT_GT(std::filesystem::file_size(output), 0u);
}

TEST_F(HostSimProgram, NoAnswerExitsNonZero) {
    // Nothing creates missing-folder, so the output path has no parent directory.
    EXPECT_EQ(Run((m_dir / "missing-folder" / "demo.tvxE57").string()), 1) << printed;
    EXPECT_NE(printed.find("FAILED: no answer"), std::string::npos) << printed;
}

} // namespace
