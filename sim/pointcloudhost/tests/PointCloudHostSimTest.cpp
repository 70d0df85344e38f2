// The simulated host's command-line program driving the real brivo program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class HostSimProgram : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / ("tvx-host-sim-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Runs the simulator; returns its exit status and keeps what it printed.
    int Run(const std::string& output) {
        const std::string command =
            "'" HOST_SIM_PROGRAM "' --program '" BRIVO_PROGRAM "' --source '" SAMPLE_FILE "' --output '" +
            output + "' --options 1,1,0,0,1,0 >'" + (m_dir / "stdout").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(m_dir / "stdout");
        std::ostringstream text;
        text << in.rdbuf();
        printed = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path m_dir;
    std::string printed;
};

TEST_F(HostSimProgram, CompleteExchangeExitsZero) {
    const std::string output = (m_dir / "demo.tvxE57").string();
    EXPECT_EQ(Run(output), 0) << printed;
    EXPECT_NE(printed.find("announcement: client E57 listening on 127.0.0.1:"), std::string::npos) << printed;
    EXPECT_NE(printed.find("answer: " SAMPLE_FILE " -> " + output), std::string::npos) << printed;
    EXPECT_GT(std::filesystem::file_size(output), 0u);
}

TEST_F(HostSimProgram, NoAnswerExitsNonZero) {
    EXPECT_EQ(Run((m_dir / "missing-folder" / "demo.tvxE57").string()), 1) << printed;
    EXPECT_NE(printed.find("FAILED: no answer"), std::string::npos) << printed;
}

} // namespace
