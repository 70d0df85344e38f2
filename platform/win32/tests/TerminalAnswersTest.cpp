// A message box that no script answers is asked at the terminal when a person is there: the probe
// program runs at a pseudo-terminal and the test types as the person would.
#include "testing/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kQuestion = "[Y]es / [N]o / [C]ancel (Enter: Yes)? ";

TEST(TerminalAnswersTest, ThePersonAtTheTerminalAnswersABoxNoScriptAnswers) {
    struct Case {
        const char* name;
        std::string interactive;        // TVX_INTERACTIVE
        std::vector<std::string> typed; // each after a question; "^D" ends the input
        int exit;                       // the box's answer (no file-dialog answers: cancelled)
        std::string said;               // what the probe then says about it
    };
    const Case cases[] = {
        {"a letter", "1", {"n"}, 7, "[Open] cancel"},
        {"a wrong key asks again", "1", {"x", "c"}, 2, "[Open] cancel"},
        {"Enter takes the default", "", {""}, 6, "[Open] cancel"},
        {"the end of the input takes the safe answer",
         "1",
         {"^D"},
         2,
         "[Probe] Save changes? -> Cancel (the input has ended)"},
        {"TVX_INTERACTIVE=0: nobody is asked",
         "0",
         {},
         2,
         "[Probe] Save changes? -> Cancel (no one to answer: set TVX_MSGBOX_ANSWERS)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tvx::test::TerminalSession probe(
            TVX_ANSWER_PROBE, {},
            {"TVX_INTERACTIVE=" + c.interactive, "TVX_MSGBOX_ANSWERS=", "TVX_FILEDIALOG_ANSWERS="});
        for (const std::string& typed : c.typed) {
            ASSERT_TRUE(probe.WaitFor(kQuestion)) << probe.Output();
            if (typed == "^D") {
                probe.EndInput();
            } else {
                probe.Type(typed);
            }
        }
        EXPECT_EQ(probe.Finish(), c.exit) << probe.Output();
        EXPECT_EQ(probe.Output().rfind("[Probe] Save changes?\r\n", 0), 0U) << probe.Output();
        EXPECT_NE(probe.Output().find(c.said), std::string::npos) << probe.Output();
        if (c.typed.empty()) {
            EXPECT_EQ(probe.Output().find("(Enter: "), std::string::npos) << probe.Output();
        }
    }
}

} // namespace
