// Command line in, exit code and what the program said out: a failure names its cause.
#include "testing/RunCommand.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ToolFailures, EachNamesWhatFailed) {
    struct Case {
        std::string command;
        std::string said;
        const char* input = nullptr; // standard input, else none
        // Stands for the cases that leave it out; the script with a bad step sets 2 instead.
        int exit = 1;
    };
    const tvx::test::TempFolder folder;
    const std::string out = folder.path("out");
    const Case cases[] = {
        {E57_DEMO_SAMPLE " /nonexistent/folder/demo.e57",
         "e57-demo-sample: cannot write /nonexistent/folder/demo.e57"},
        {ORVALIS_HOST_SIM " - -- /nonexistent/program",
         "orvalis-host-sim: cannot start /nonexistent/program"},
        {POINTCLOUD_HOST_SIM " --program /nonexistent/program --source a.e57 --output b.tvxE57",
         "FAILED: cannot start /nonexistent/program"},
        {ORVALIS_HOST_SIM " -",
         R"("failedStep":1,"expected":"OVIPSocketReady within 50 ms","came":"nothing")",
         "expect OVIPSocketReady 50\n"},
        {KST_PROJECTOR_SIM " --device 1 open 1, trajectory " TVX_SOURCE_ROOT "/samples/demo.e57",
         "\"error\": \"no trajectory point in " TVX_SOURCE_ROOT "/samples/demo.e57\""},
        {CAD_DUMP " " TVX_SOURCE_ROOT "/samples/cad/drawing.dxf --dxf /nonexistent/folder/out.dxf",
         "cad-dump: /nonexistent/folder/out.dxf: the DXF file cannot be written"},
        {PROJECTION " /nonexistent/input.dxf",
         "\"error\": \"no reader accepts the file (DXF: the file cannot be read; "},
        {JORRIN_DEMO " --out " + out + " --script /dev/stdin",
         "jorrin-demo: /dev/stdin line 2: bad step: expected one of logon, ",
         "# a step that is none\nlogin\n", 2},
    };
    for (const Case& c : cases) {
        // A null input has to become an empty string here, because a std::string cannot be built
        // from a null pointer.
        const tvx::test::CommandRun said = tvx::test::RunCommand(
            c.command, {.input = c.input != nullptr ? c.input : "", .errors = tvx::test::ErrorOutput::merge});
        EXPECT_EQ(said.exit, c.exit) << c.command << "\n" << said.text;
        // The expected texts are fragments, such as one JSON pair or a list of step names broken
        // off after logon, so they are searched for and not compared whole.
        EXPECT_NE(said.text.find(c.said), std::string::npos) << c.command << "\n" << said.text;
    }
}

} // namespace
