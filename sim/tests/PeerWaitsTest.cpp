// The host simulators as a person runs them: standard error says once what they wait for and, when
// a wait fails, what did not come and why.
#include "testing/RunCommand.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits at line ends and drops them. A line end at the close of the text adds no empty line, so
// the test can count exactly two lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Runs each simulator with a peer that never comes or ends at once, and expects exit status 1 and
// exactly two lines on standard error.
TEST(PeerWaits, EachSaysWhatItWaitsForAndWhyTheWaitFailed) {
    struct Case {
        std::string command;
        std::string input;
        std::string waiting; // the first line, after "NAME: listening on 127.0.0.1:PORT"
        std::string failure; // the last line
    };
    const tvx::test::TempFolder folder;
    // The waits end quickly: through time-outs of 0.05 s and 50 ms, or because /bin/false ends at
    // once with status 1. The simulator names must be macros for string literals, as they are
    // joined to the options next to them.
    const Case cases[] = {
        {LPT_OPERATOR_SIM " --timeout 0.05 --db " + folder.path("db"), "", ", waiting for the client program",
         "lpt-operator-sim: time-out: no client connected within 0.05 s"},
        {ORVALIS_HOST_SIM " --timeout 50 -", "logon\n", ", waiting for the instrument program",
         "orvalis-host-sim: line 1: expected the instrument's logon (OVIPSocketReady sent) within 50 ms, "
         "came "
         "nothing (time-out, no instrument logged on)"},
        {ORVALIS_HOST_SIM " - -- /bin/false", "wait-exit\nexpect OVIPLogon 0\n",
         ", waiting for the instrument program",
         "orvalis-host-sim: line 2: expected OVIPLogon within 0 ms, came nothing (the instrument program "
         "ended "
         "with status 1)"},
        {POINTCLOUD_HOST_SIM " --program /bin/false --source a.e57 --output b.tvxE57", "",
         ", waiting for the reader program",
         "pointcloud-host-sim: no heartbeat connection: the reader program ended with status 1"},
    };
    for (const Case& c : cases) {
        const tvx::test::CommandRun run =
            tvx::test::RunCommand(c.command, {.input = c.input, .errors = tvx::test::ErrorOutput::keep});
        EXPECT_EQ(run.exit, 1) << c.command << "\n" << run.errors;
        const std::vector<std::string> lines = linesOf(run.errors);
        // Stops the test here unless there are two lines, since both are indexed below.
        ASSERT_EQ(lines.size(), 2u) << c.command << "\n" << run.errors;
        // The name comes from the output itself and is then required in front of the address. The
        // port number between that and the ending is not compared.
        const std::string name = lines[0].substr(0, lines[0].find(':'));
        EXPECT_EQ(lines[0].rfind(name + ": listening on 127.0.0.1:", 0), 0u) << lines[0];
        EXPECT_TRUE(lines[0].ends_with(c.waiting)) << lines[0];
        EXPECT_EQ(lines[1], c.failure);
    }
}

} // namespace
