/*
 * Runs the simulator as a child process and judges it from outside, by its exit status and by the
 * JSON lines on its standard output. Each test passes its arguments and script through runTool,
 * then looks for fragments of those lines with Count or compares the last line, which reports how
 * the script ended. Fragments hold key order and spacing as printed, so a change in the output
 * format breaks these tests even when the exchange itself still works.
 */
#include "testing/RunCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tvx::test::CommandRun;

// Runs orvalis-host-sim with the script on its standard input; its standard error stays the test's.
CommandRun runTool(const std::string& arguments, const std::string& script = "") {
    // The arguments are joined as one command line. Where they contain a lone "-" the script comes
    // from standard input, and what follows "--" is the program to start.
    return tvx::test::RunCommand(std::string(HOST_SIM_PROGRAM) + " " + arguments,
                                 {.input = script, .errors = tvx::test::ErrorOutput::pass});
}

TEST(OrvalisHostSim, EchoScriptRunsToTheEnd) {
    // Here the script is a file, so standard input stays empty. Lower bounds are used because the
    // fragments may match more than one line.
    const CommandRun run =
        runTool("--instrument 0:Echo:154 " + std::string(SAMPLE_SCRIPT) + " -- " + ECHO_PROGRAM);
    EXPECT_EQ(run.exit, 0);
    EXPECT_GE(run.Count(R"("class":"OVIPLogon")"), 1);
    EXPECT_GE(run.Count(R"("dir":"send","req":0,"class":"OVIPSocketReady")"), 1);
    EXPECT_GE(run.Count(R"({"event":"completed","req":2,"code":2})"), 1);
    EXPECT_GE(run.Count(R"({"event":"completed","req":3,"code":3})"), 1);
    EXPECT_GE(run.Count(R"({"event":"completed","req":5,"code":2})"), 1);
    EXPECT_GE(run.Count(R"("dir":"recv","req":0,"class":"OVIPInstReportItem")"), 1);
    EXPECT_GE(run.Count(R"({"event":"closed"})"), 1);
    EXPECT_GE(run.Count(R"({"event":"exit","code":0})"), 1);
    // back() on an empty vector is undefined, so the test has to stop here when nothing was
    // printed.
    ASSERT_FALSE(run.textLines.empty());
    EXPECT_EQ(run.textLines.back(), R"({"event":"end","ok":true,"failedStep":null})");
}

TEST(OrvalisHostSim, ARefusedLogonAnsweredYesLogsOnTwice) {
    // Starting the program through env sets the answer variable for that child alone and leaves
    // the test's own environment unchanged.
    const CommandRun run =
        runTool("--logon refuse:1 --instrument 0:Echo:154 - -- /usr/bin/env TVX_MSGBOX_ANSWERS=yes " +
                    std::string(ECHO_PROGRAM),
                "logon\nclose\nwait-exit\n");
    EXPECT_EQ(run.exit, 0);
    // An exact count: one logon is refused and one accepted. A lower bound would let a third
    // attempt pass.
    EXPECT_EQ(run.Count(R"("dir":"recv","req":0,"class":"OVIPLogon")"), 2);
}

TEST(OrvalisHostSim, SendBuildsAnyPacketFromTheFieldsItPrints) {
    const CommandRun run = runTool("--instrument 0:Echo:154 - -- " + std::string(ECHO_PROGRAM),
                                   "logon\nsend OVIPCommand [{\"CString\":\"Fail now\"}]\n"
                                   "expect OVIPProcessCompleted\nclose\nwait-exit\n");
    EXPECT_EQ(run.exit, 0);
    // The literal has no closing quote, so it fixes the first eight bytes (16 hex digits) and
    // leaves the rest of the frame open.
    EXPECT_GE(run.Count(R"("dir":"send","req":1,"class":"OVIPCommand","bytes":"2600000001000000)"), 1);
    EXPECT_GE(run.Count(R"("fields":[{"CString":"Fail now"}]})"), 1);
    EXPECT_GE(run.Count(R"("dir":"recv","req":1,"class":"OVIPProcessCompleted")"), 1);
    EXPECT_GE(run.Count(R"("fields":[{"int":3}]})"), 1);
    EXPECT_GE(
        run.Count(
            R"("class":"OVIPSocketReady","bytes":"1600000000000000FFFF00000F004F564950536F636B6574526561647900","fields":[]})"),
        1);
}

// For instruments that answer no completion code (Feskar): the request goes out and the script
// moves on at once.
TEST(OrvalisHostSim, NoWaitFormsSendWithoutAwaitingACompletion) {
    // The expect step still waits for the program's packet, so the script does not close before
    // the answer is in. The count of zero below then shows that the sending step itself reported
    // no completion, although one arrived.
    const CommandRun run = runTool("--instrument 0:Echo:154 - -- " + std::string(ECHO_PROGRAM),
                                   "logon\nprojector-nowait "
                                   "{\"plies\":[{\"name\":\"Wing\",\"points\":[{\"position\":[1,2,3]}]}]}\n"
                                   "expect OVIPProcessCompleted\nclose\nwait-exit\n");
    EXPECT_EQ(run.exit, 0);
    EXPECT_GE(run.Count(R"("dir":"send","req":1,"class":"OVIPProjector")"), 1);
    EXPECT_EQ(run.Count(R"("event":"completed")"), 0);
}

// Status 1 stands for a step that was understood but not met, status 2 for a line or option that
// could not be used.
TEST(OrvalisHostSim, FailedStepsAndBadLines) {
    struct Case {
        const char* script;
        int exitCode;
        const char* end;
    };
    // The end line names what the step expected and what came (its start is compared).
    const Case cases[] = {
        {"expect OVIPNothing 10", 1,
         R"({"event":"end","ok":false,"failedStep":1,"expected":"OVIPNothing within 10 ms","came":"nothing"})"},
        {"frobnicate", 2,
         R"({"event":"end","ok":false,"failedStep":1,"expected":"one of logon, signon, command, projector, cal, )"
         R"(send, raw, raw-frame, expect, expect-none, wait, close, wait-exit","came":"frobnicate"})"},
        {"raw 0G", 2, R"({"event":"end","ok":false,"failedStep":1,"expected":"raw HEX","came":"0G"})"},
        {"projector {\"plies\":3", 2,
         R"({"event":"end","ok":false,"failedStep":1,"expected":"projector with its packet's fields as JSON",)"
         R"("came":"[json.exception.parse_error.101] parse error at line 1, column 11)"},
        {"cal-nowait {\"tools\":", 2,
         R"({"event":"end","ok":false,"failedStep":1,"expected":"cal with its packet's fields as JSON",)"
         R"("came":"[json.exception.parse_error.101])"},
        {"send OVIPCommand [{\"int\":1}]", 2,
         R"({"event":"end","ok":false,"failedStep":1,"expected":"send CLASS FIELDS","came":")"}};
    for (const Case& c : cases) {
        // No program follows the "-", so nothing can answer and the expect step must run out of
        // its own 10 ms.
        const CommandRun run = runTool("--timeout 100 -", c.script + std::string("\n"));
        EXPECT_EQ(run.exit, c.exitCode) << c.script;
        ASSERT_FALSE(run.textLines.empty()) << c.script;
        // substr shortens the line to the length of the expected start, so JSON parser wording
        // after that point does not matter. A line shorter than that is compared whole and fails.
        EXPECT_EQ(run.textLines.back().substr(0, std::string(c.end).size()), c.end) << c.script;
    }
    EXPECT_EQ(runTool("--logon sometimes").exit, 2);
}

} // namespace
