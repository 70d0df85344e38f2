/*
 * Checks the script reader without any dialog: one test reads a script that covers many step forms
 * and looks at the resulting fields, the other feeds it bad lines and compares the full error
 * text. Both go through ReadUserScript, so line splitting and argument parsing are tested
 * together.
 */
#include "sim/user/UserScript.h"

#include <gtest/gtest.h>

namespace Sim::User {
namespace {

TEST(UserScriptTest, EveryStepReadsWithItsArguments) {
    // Twelve lines give ten steps, as the comment and the blank line are dropped. The script also
    // mixes in one Windows line end, a text left out with and without its separating space, and a
    // last line without a newline.
    const std::vector<UserStep> steps = ReadUserScript("# the access dialog\n"
                                                       "dialog Open ethernet gateway\r\n"
                                                       "\n"
                                                       "select 1041 2\n"
                                                       "type 1102 Hall 3\n"
                                                       "type 1102\n"
                                                       "address 1071 10.0.0.7\n"
                                                       "check 1053 1\n"
                                                       "expect 1 checked 2\n"
                                                       "expect 1041 selected -1\n"
                                                       "expect 1101 text \n"
                                                       "ok");
    // Stops the test on a wrong count, because the checks below index up to steps[9].
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_EQ(steps[0].kind, StepKind::Dialog);
    EXPECT_EQ(steps[0].text, "Open ethernet gateway");
    EXPECT_EQ(steps[0].line, 2u);
    EXPECT_EQ(steps[1].kind, StepKind::Select);
    EXPECT_EQ(steps[1].id, 1041);
    EXPECT_EQ(steps[1].number, 2);
    EXPECT_EQ(steps[2].text, "Hall 3");
    EXPECT_EQ(steps[3].text, "");
    EXPECT_EQ(steps[4].text, "10.0.0.7");
    EXPECT_EQ(steps[5].number, 1);
    EXPECT_EQ(steps[6].expect, ExpectKind::Checked);
    EXPECT_EQ(steps[6].number, 2);
    EXPECT_EQ(steps[7].expect, ExpectKind::Selected);
    EXPECT_EQ(steps[7].number, -1);
    EXPECT_EQ(steps[8].expect, ExpectKind::Text);
    EXPECT_EQ(steps[8].text, "");
    EXPECT_EQ(steps[9].kind, StepKind::Ok);
}

TEST(UserScriptTest, ABadLineIsRefusedWithItsNumberAndFault) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"tab\npress 1", "line 2: unknown step \"press\""},
        {"dialog", "line 1: expected a text"},
        {"select 1041", "line 1: expected an item number, found \"\""},
        {"select 70000 1", "line 1: expected a control id, found \"70000\""},
        {"check 1053 2", "line 1: expected 0 or 1, found \"2\""},
        {"address 1071 10.0.0", "line 1: expected an address A.B.C.D, found \"10.0.0\""},
        {"address 1071 10.0.0.256", "line 1: expected an address A.B.C.D, found \"10.0.0.256\""},
        {"click 1 2", "line 1: unexpected \"2\""},
        {"ok now", "line 1: unexpected \"now\""},
        {"expect 1 visible", "line 1: unknown expectation \"visible\""},
        {"expect 1 checked 3", "line 1: expected a check state 0..2, found \"3\""},
        {"click -1", "line 1: expected a control id, found \"-1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            ReadUserScript(c.script);
            // Reached only when the bad script was accepted without an exception.
            ADD_FAILURE() << "read";
        } catch (const UserScriptError& error) {
            // Compares the characters, not the pointers, so the wording of each message is fixed
            // by this table.
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

} // namespace
} // namespace Sim::User
