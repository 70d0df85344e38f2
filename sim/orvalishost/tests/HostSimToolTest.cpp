#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct ToolRun {
    std::vector<std::string> lines;
    int status = -1;
};

ToolRun runTool(const std::string& arguments) {
    ToolRun run;
    const std::string command = std::string(HOST_SIM_PROGRAM) + " " + arguments;
    std::FILE* out = ::popen(command.c_str(), "r");
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        std::string line = buffer;
        line.erase(line.find_last_not_of('\n') + 1);
        run.lines.push_back(line);
    }
    run.status = ::pclose(out);
    return run;
}

bool has(const ToolRun& run, const std::string& part) {
    for (const std::string& line : run.lines) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

int count(const ToolRun& run, const std::string& part) {
    int n = 0;
    for (const std::string& line : run.lines) {
        n += line.find(part) != std::string::npos;
    }
    return n;
}

TEST(OrvalisHostSim, EchoScriptRunsToTheEnd) {
    const ToolRun run =
        runTool("--instrument 0:Echo:154 --launch " + std::string(ECHO_PROGRAM) + " -- " + SAMPLE_SCRIPT);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(has(run, R"("class":"OVIPLogon")"));
    EXPECT_TRUE(has(run, R"("dir":"send","req":0,"class":"OVIPSocketReady")"));
    EXPECT_TRUE(has(run, R"({"event":"completed","req":2,"code":2})"));
    EXPECT_TRUE(has(run, R"({"event":"completed","req":3,"code":3})"));
    EXPECT_TRUE(has(run, R"({"event":"completed","req":5,"code":2})"));
    EXPECT_TRUE(has(run, R"("dir":"recv","req":0,"class":"OVIPInstReportItem")"));
    EXPECT_TRUE(has(run, R"({"event":"closed"})"));
    EXPECT_TRUE(has(run, R"({"event":"exit","code":0})"));
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), R"({"event":"end","ok":true,"failedStep":null})");
}

TEST(OrvalisHostSim, ARefusedLogonAnsweredYesLogsOnTwice) {
    const ToolRun run =
        runTool("--logon refuse:1 --instrument 0:Echo:154 --launch /usr/bin/env TVX_MSGBOX_ANSWERS=yes " +
                std::string(ECHO_PROGRAM) + " -- - <<'EOF'\nlogon\nclose\nwait-exit\nEOF\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(count(run, R"("dir":"recv","req":0,"class":"OVIPLogon")"), 2);
}

TEST(OrvalisHostSim, SendBuildsAnyPacketFromTheFieldsItPrints) {
    const ToolRun run = runTool("--instrument 0:Echo:154 --launch " + std::string(ECHO_PROGRAM) +
                                " -- - <<'EOF'\nlogon\nsend OVIPCommand [{\"CString\":\"Fail now\"}]\n"
                                "expect OVIPProcessCompleted\nclose\nwait-exit\nEOF\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(has(run, R"("dir":"send","req":1,"class":"OVIPCommand","bytes":"2600000001000000)"));
    EXPECT_TRUE(has(run, R"("fields":[{"CString":"Fail now"}]})"));
    EXPECT_TRUE(has(run, R"("dir":"recv","req":1,"class":"OVIPProcessCompleted")"));
    EXPECT_TRUE(has(run, R"("fields":[{"int":3}]})"));
    EXPECT_TRUE(has(
        run,
        R"("class":"OVIPSocketReady","bytes":"1600000000000000FFFF00000F004F564950536F636B6574526561647900","fields":[]})"));
}

// For instruments that answer no completion code (Feskar): the request goes out and the script
// moves on at once.
TEST(OrvalisHostSim, NoWaitFormsSendWithoutAwaitingACompletion) {
    const ToolRun run = runTool("--instrument 0:Echo:154 --launch " + std::string(ECHO_PROGRAM) +
                                " -- - <<'EOF'\nlogon\nprojector-nowait "
                                "{\"plies\":[{\"name\":\"Wing\",\"points\":[{\"position\":[1,2,3]}]}]}\n"
                                "expect OVIPProcessCompleted\nclose\nwait-exit\nEOF\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(has(run, R"("dir":"send","req":1,"class":"OVIPProjector")"));
    EXPECT_EQ(count(run, R"("event":"completed")"), 0);
}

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
        const ToolRun run = runTool(std::string("--timeout 100 - <<'EOF'\n") + c.script + "\nEOF\n");
        EXPECT_EQ(WEXITSTATUS(run.status), c.exitCode) << c.script;
        ASSERT_FALSE(run.lines.empty()) << c.script;
        EXPECT_EQ(run.lines.back().substr(0, std::string(c.end).size()), c.end) << c.script;
    }
    EXPECT_EQ(WEXITSTATUS(runTool("--logon sometimes").status), 2);
}

} // namespace
