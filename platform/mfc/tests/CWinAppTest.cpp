/*
 * Checks how an application object splits its command line and where it keeps its profile values.
 * ParseCommandLine hands the arguments after the program name to ParseParam one by one, so one
 * test records those calls and another calls the base ParseParam directly. The profile test writes
 * through the application and then reads the registry file itself.
 */
#include "platform/mfc/CWinApp.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

#include <string>
#include <vector>

namespace {

// Does not call the base ParseParam, so the calls are recorded and nothing else in the info
// changes.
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
    // Just the leading dash is removed, so "-/data/scan.e57" gives "/data/scan.e57". A leading
    // slash marks a path, not a switch: "/tmp/x" arrives as a plain parameter.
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
        // A copy, because argv needs writable char pointers. They point into these strings, so the
        // vector must neither change nor go away before the parsing is done.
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
    // The second plain parameter must not replace the first file name, even though it is the last
    // one.
    info.ParseParam("/tmp/b.txt", FALSE, TRUE);
    EXPECT_EQ(info.m_strFileName, "/tmp/a.txt");
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
}

TEST(CWinAppTest, ProfileInTheRegistryUnderTheApplicationKey) {
    // Declared first and so destroyed last: the application is gone before its scratch registry
    // goes away.
    const tvx::test::ScratchEnvironment environment;
    CWinApp app("Feskar");
    app.SetRegistryKey("Torvane");
    EXPECT_EQ(app.GetProfileInt("Settings", "Port", 10101), 10101u);
    EXPECT_TRUE(app.WriteProfileInt("Settings", "Port", 4000));
    EXPECT_TRUE(app.WriteProfileString("Settings", "Host", "127.0.0.1"));
    // Section and value names are found regardless of case; the value was written as "Settings"
    // and "Port".
    EXPECT_EQ(app.GetProfileInt("settings", "port", 10101), 4000u);
    EXPECT_EQ(app.GetProfileString("Settings", "Host", "none"), "127.0.0.1");
    EXPECT_EQ(app.GetProfileString("Settings", "Missing", "none"), "none");
    std::ifstream in(environment.registryFile(), std::ios::binary);
    std::string firstLine;
    std::getline(in, firstLine);
    // getline removes the \n and leaves the \r, which shows that the file has \r\n line ends. The
    // key is built from the registry key, the application name and the section.
    EXPECT_EQ(firstLine, "[HKEY_CURRENT_USER\\Software\\Torvane\\Feskar\\Settings]\r");
}

} // namespace
