/*
 * Runs small programs through RunProcess and checks the exit code, then swaps in a recorder that
 * sees the argument list instead.
 */
#include "platform/win32/ProcessRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ProcessRunner, RunsWithoutAShellAndGivesTheExitCode) {
    EXPECT_EQ(tvx::RunProcess({"true"}), 0);
    EXPECT_EQ(tvx::RunProcess({"sh", "-c", "exit 3"}), 3);
    EXPECT_EQ(tvx::RunProcess({"echo", "a; exit 5"}), 0); // one argument, never a command line
    EXPECT_EQ(tvx::RunProcess({"/nonexistent/program"}), -1);
    EXPECT_EQ(tvx::RunProcess({}), -1);
}

TEST(ProcessRunner, ARecorderTakesItsPlace) {
    std::vector<std::vector<std::string>> seen;
    tvx::SetProcessRunner([&](const std::vector<std::string>& argv) {
        seen.push_back(argv);
        return 7;
    });
    EXPECT_EQ(tvx::RunProcess({"ping", "-c", "4", "10.0.0.7"}), 7);
    // An empty function brings back real processes. The recorder refers to the local list, so it
    // must be gone before the test returns.
    tvx::SetProcessRunner({});
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"ping", "-c", "4", "10.0.0.7"}}));
    EXPECT_EQ(tvx::RunProcess({"true"}), 0);
}

} // namespace
