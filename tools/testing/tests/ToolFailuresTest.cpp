// Command line in, exit code and what the program said out.
#include "tools/testing/JsonLinesRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
        // popen hands over standard output only, so 2>&1 is what brings an error message into
        // said.text. With /dev/null as input, a program that reads it gets end of file at once.
        const tvx::testing::JsonLinesRun said =
            tvx::testing::RunJsonLines(std::string(c.command) + " </dev/null 2>&1");
        // A shell that cannot find the program exits with 127, so a missing build does not pass
        // for the expected failure.
        EXPECT_EQ(said.exit, 1) << c.command << "\n" << said.text;
        EXPECT_NE(said.text.find(c.said), std::string::npos) << c.command << "\n" << said.text;
    }
}

} // namespace
