#include "CWinApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RecordingInfo : CCommandLineInfo {
    std::vector<std::string> calls;
    void ParseParam(const TCHAR* param, BOOL isSwitch, BOOL isLast) override {
        calls.push_back(std::string(isSwitch ? "switch " : "plain ") + param + (isLast ? " (last)" : ""));
    }
};

TEST(CWinAppTest, ParseCommandLineTakesOnlyTheDashAsSwitchMarker) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"three switches",
         {"prog", "-/data/scan.e57", "-127.0.0.1", "-0"},
         {"switch /data/scan.e57", "switch 127.0.0.1", "switch 0 (last)"}},
        {"a plain path between switches",
         {"prog", "-a.e57", "/tmp/x", "-5"},
         {"switch a.e57", "plain /tmp/x", "switch 5 (last)"}},
        {"no parameters", {"prog"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWinApp app("Test");
        std::vector<char*> argv;
        std::vector<std::string> storage = c.args;
        for (std::string& a : storage) {
            argv.push_back(a.data());
        }
        app.m_argc = static_cast<int>(argv.size());
        app.m_argv = argv.data();
        RecordingInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.calls, c.calls);
    }
}

TEST(CWinAppTest, BaseParseParamTakesTheFirstPlainParameter) {
    CCommandLineInfo info;
    info.ParseParam("v", TRUE, FALSE);
    info.ParseParam("/tmp/a.txt", FALSE, FALSE);
    info.ParseParam("/tmp/b.txt", FALSE, TRUE);
    EXPECT_EQ(info.m_strFileName, "/tmp/a.txt");
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
}

} // namespace
