// jorrin-demo as a person runs it: the program launched by the simulated host with the sample
// script, on a simulated projector.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(JorrinDemo, EveryCommandAnswersTwoAndTheFilesAppear) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("jorrin-demo-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    const std::string command = std::string(JORRIN_DEMO) + " --out '" + folder.string() + "' 2>/dev/null";
    std::FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::vector<std::string> lines;
    char buffer[65536];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        lines.emplace_back(buffer);
    }
    EXPECT_EQ(::pclose(out), 0);
    ASSERT_FALSE(lines.empty());
    const std::string& summary = lines.back();
    EXPECT_EQ(
        summary.rfind(
            R"({"event":"summary","ok":true,"completions":[{"command":"Set SearchRadius Degrees 0.5","code":2}, )",
            0),
        0u)
        << summary;
    EXPECT_EQ(summary.find(R"("code":3)"), std::string::npos);
    EXPECT_NE(summary.find(R"({"command":"Auto Align","code":2})"), std::string::npos);
    EXPECT_NE(summary.find(R"("frames":1,)"), std::string::npos);
    EXPECT_NE(summary.find(R"("exit":0})"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "drives" / "C" / "Orvalis Data" / "Wing.txt"));
    EXPECT_GT(std::filesystem::file_size(folder / "host.jsonl"), 0u);
    EXPECT_GT(std::filesystem::file_size(folder / "projector.jsonl"), 0u);
    std::filesystem::remove_all(folder);
}

} // namespace
