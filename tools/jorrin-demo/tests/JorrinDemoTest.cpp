// jorrin-demo as a person runs it: the program launched by the simulated host with the sample
// script, on a simulated projector.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What an earlier run left in the folder (a port log, a third picture) is not part of this one.
TEST(JorrinDemo, EveryCommandAnswersTwoAndTheFilesAppear) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("jorrin-demo-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "projector.jsonl") << "earlier\n";
    std::ofstream(folder / "frame-3.svg") << "earlier";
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
    EXPECT_EQ(summary.rfind(R"({"event":"summary","ok":true,"completions":[{"command":"Set Auto Align File )"
                            R"(C:\\Orvalis Data\\Alignment.txt","code":2}, )",
                            0),
              0u)
        << summary;
    EXPECT_EQ(summary.find(R"("code":3)"), std::string::npos);
    for (const char* done : {R"({"command":"Auto Align","code":2})",
                             R"({"command":"Set Color Red","code":2})", R"({"command":"Pause","code":2}])"}) {
        EXPECT_NE(summary.find(done), std::string::npos) << done;
    }
    // The ply in red, then the cross: one picture each.
    const std::string first = (folder / "frame-1.svg").string();
    const std::string second = (folder / "frame-2.svg").string();
    EXPECT_NE(summary.find(R"("frames":2,"svg":[")" + first + R"(",")" + second + R"("])"),
              std::string::npos);
    EXPECT_NE(readFile(first).find("#d00000"), std::string::npos);
    EXPECT_NE(readFile(second).find("<line"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "frame-3.svg"));
    EXPECT_NE(summary.find(R"("exit":0})"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "drives" / "C" / "Orvalis Data" / "Wing.txt"));
    EXPECT_GT(std::filesystem::file_size(folder / "host.jsonl"), 0u);
    EXPECT_EQ(readFile(folder / "projector.jsonl").rfind("{", 0), 0u);
    std::filesystem::remove_all(folder);
}

TEST(JorrinDemo, BadUsageEndsWithTwo) {
    for (const char* arguments : {"", "--out", "--out /tmp/x --firmware 21x",
                                  "--out /tmp/x --script /nonexistent", "--out /tmp/x --colour red"}) {
        const std::string command = std::string(JORRIN_DEMO) + " " + arguments + " 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 2 << 8) << arguments;
    }
}

} // namespace
