// Command line in, exit code and what the program said out.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Said {
    int exit = -1;    // -1: the program did not exit by itself (a crash or an abort)
    std::string text; // standard output and error together
};

Said run(const std::string& command) {
    Said said;
    std::FILE* out = ::popen((command + " </dev/null 2>&1").c_str(), "r");
    if (out == nullptr) {
        return said;
    }
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), out)) {
        said.text.append(buffer.data(), n);
    }
    const int status = ::pclose(out);
    said.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return said;
}

TEST(ToolFailures, EachSaysWhatFailedAndExitsWithOne) {
    struct Case {
        const char* command;
        const char* said;
    };
    const Case cases[] = {
        {E57_DEMO_SAMPLE " /nonexistent/folder/demo.e57",
         "e57-demo-sample: cannot write /nonexistent/folder/demo.e57"},
        {ORVALIS_HOST_SIM " --launch /nonexistent/program -- -",
         "orvalis-host-sim: cannot start /nonexistent/program"},
        {POINTCLOUD_HOST_SIM " --program /nonexistent/program --source a.e57 --output b.tvxE57",
         "FAILED: cannot start /nonexistent/program"},
    };
    for (const Case& c : cases) {
        const Said said = run(c.command);
        EXPECT_EQ(said.exit, 1) << c.command << "\n" << said.text;
        EXPECT_NE(said.text.find(c.said), std::string::npos) << c.command << "\n" << said.text;
    }
}

} // namespace
