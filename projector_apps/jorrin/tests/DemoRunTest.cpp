// The program as a person runs it: build/bin/jorrin launched by the simulated host with the sample
// script, on the sample's simulated projector.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Starts the whole program from a shell under the simulated host and judges it only by the lines
// the host prints and the files left behind. The scratch folder holds the drive tree, the settings
// and the output, so it must be filled before the launch, and the pipe is read to its end before
// the exit status is taken.
TEST(JorrinDemoRun, EveryCommandAnswersTwoAndTheFilesAppear) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("jorrin-demo-" + std::to_string(getpid()));
    // A folder left by an earlier process with the same id could already hold Wing.txt, and the
    // checks for files would then pass for nothing.
    std::filesystem::remove_all(folder);
    const std::filesystem::path data = folder / "drives" / "C" / "Orvalis Data";
    std::filesystem::create_directories(data);
    const std::string samples = JORRIN_SAMPLES;
    std::filesystem::copy_file(samples + "/Alignment.txt", data / "Alignment.txt");
    std::string command = "cd '" + folder.string() + "' && TVX_DRIVE_ROOT='" + (folder / "drives").string() +
                          "' TVX_SETTINGS_DIR='" + folder.string() + "' TVX_QUORIX_SCENARIO='" + samples +
                          "/demo.json' " + HOST_SIM_PROGRAM + " --instrument '0:KST 1:154' --launch " +
                          JORRIN_PROGRAM + " -- '" + samples + "/demo.script' 2>/dev/null";
    std::FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::vector<std::string> lines;
    // fgets splits a line longer than 16383 characters, and an event and its code could then land
    // in different entries.
    char buffer[16384];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        lines.emplace_back(buffer);
    }
    EXPECT_EQ(::pclose(out), 0);
    int completions = 0;
    bool transformSent = false;
    for (const std::string& line : lines) {
        if (line.find("\"event\":\"completed\"") != std::string::npos) {
            ++completions;
            EXPECT_NE(line.find("\"code\":2"), std::string::npos) << line;
        }
        transformSent =
            transformSent || line.find("\"class\":\"OVIPNetworkElementList\"") != std::string::npos;
    }
    // back() below needs at least one line, so empty output has to end the test here.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("\"ok\":true"), std::string::npos) << lines.back();
    EXPECT_EQ(completions, 8);
    EXPECT_TRUE(transformSent);
    EXPECT_TRUE(std::filesystem::exists(data / "Wing.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder / "frame.svg"));
    EXPECT_TRUE(std::filesystem::exists(folder / "OV_KST_Settings.bin"));
    std::filesystem::remove_all(folder);
}

} // namespace
