#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct ProbeRun {
    int exitCode = -1;
    std::string output;
};

ProbeRun runAnswerProbe(const std::string& environment) {
    const std::string command = environment + " " + TVX_ANSWER_PROBE + " 2>&1";
    ProbeRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        run.output += buffer;
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(EnvironmentAnswersTest, AProcessTakesItsAnswersFromTheEnvironment) {
    struct Case {
        const char* name;
        std::string environment;
        int exitCode;
        std::string output;
    };
    const Case cases[] = {
        {"no answers: default button, dialog cancelled",
         "env -u TVX_MSGBOX_ANSWERS -u TVX_FILEDIALOG_ANSWERS", 6, "[Probe] Save changes?\n[Open] cancel\n"},
        {"scripted answers", "env TVX_MSGBOX_ANSWERS=no,yes TVX_FILEDIALOG_ANSWERS=/tmp/a.e57", 107,
         "[Probe] Save changes?\n[Open] /tmp/a.e57\n"},
        {"explicit cancel", "env TVX_MSGBOX_ANSWERS=cancel TVX_FILEDIALOG_ANSWERS=cancel", 2,
         "[Probe] Save changes?\n[Open] cancel\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbeRun run = runAnswerProbe(c.environment);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.output, c.output);
    }
}

} // namespace
