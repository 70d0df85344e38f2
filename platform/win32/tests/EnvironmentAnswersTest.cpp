/*
 * Runs a probe program in a process of its own, with the dialog answers set in its environment,
 * and compares its exit code and output.
 */
#include "testing/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EnvironmentAnswersTest, AProcessTakesItsAnswersFromTheEnvironment) {
    struct Case {
        const char* name;
        std::string environment;
        int exitCode;
        std::string output;
    };
    // The first case removes both variables with env -u, so values in the caller's environment
    // cannot answer. In the second, "yes" is left over, since one box takes one answer.
    const Case cases[] = {
        {"no answers and nobody at the terminal: the box's safe answer, the dialog cancelled",
         "env -u TVX_MSGBOX_ANSWERS -u TVX_FILEDIALOG_ANSWERS", 2,
         "[Probe] Save changes?\n[Probe] Save changes? -> Cancel (no one to answer: set TVX_MSGBOX_ANSWERS)\n"
         "[Open] cancel\n"},
        {"scripted answers", "env TVX_MSGBOX_ANSWERS=no,yes TVX_FILEDIALOG_ANSWERS=/tmp/a.e57", 107,
         "[Probe] Save changes?\n[Open] /tmp/a.e57\n"},
        {"explicit cancel", "env TVX_MSGBOX_ANSWERS=cancel TVX_FILEDIALOG_ANSWERS=cancel", 2,
         "[Probe] Save changes?\n[Open] cancel\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Error output is merged in, so its order relative to other output counts too.
        const tvx::test::CommandRun run = tvx::test::RunCommand(c.environment + " " + TVX_ANSWER_PROBE,
                                                                {.errors = tvx::test::ErrorOutput::merge});
        EXPECT_EQ(run.exit, c.exitCode);
        EXPECT_EQ(run.text, c.output);
    }
}

} // namespace
