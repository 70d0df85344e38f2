#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct ToolRun {
    std::vector<std::string> lines;
    int status = -1;
};

// Runs lusko-sim with the script lines on its standard input.
ToolRun runTool(const std::string& arguments, const std::vector<std::string>& script) {
    std::string input;
    for (const std::string& line : script) {
        input += line;
        input += "\\n";
    }
    const std::string command =
        "printf '" + input + "' | " + LUSKO_SIM_PROGRAM + " " + arguments + " - 2>/dev/null";
    ToolRun run;
    std::FILE* out = ::popen(command.c_str(), "r");
    char buffer[1 << 16];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        std::string line = buffer;
        line.erase(line.find_last_not_of('\n') + 1);
        run.lines.push_back(line);
    }
    const int status = ::pclose(out);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

int count(const ToolRun& run, const std::string& part) {
    int n = 0;
    for (const std::string& line : run.lines) {
        n += line.find(part) != std::string::npos;
    }
    return n;
}

std::vector<std::string> matching(const ToolRun& run, const std::string& part) {
    std::vector<std::string> out;
    for (const std::string& line : run.lines) {
        if (line.find(part) != std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

// The demo: the program logs on, measures, scans, steps its names and saves them at the end.
TEST(LuskoSim, DemoRunsTheProgramToItsEnd) {
    const std::string demo = std::string(std::getenv("TVX_SOURCE_DIR")) + "/samples/lusko/demo.script";
    std::vector<std::string> script;
    std::ifstream in(demo);
    for (std::string line; std::getline(in, line);) {
        script.push_back(line);
    }
    const ToolRun run = runTool("--collection Coll:Main,Wing", script);
    EXPECT_EQ(run.status, 0);
    ASSERT_GE(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[run.lines.size() - 2], R"({"event":"exit"})");
    EXPECT_EQ(run.lines.back(), R"({"event":"end","ok":true,"failedStep":null})");
    EXPECT_EQ(count(run, R"("dir":"recv","req":0,"class":"OVIPInterfaceReady")"), 2);
    EXPECT_EQ(count(run, R"("class":"OVIPMeasurement")"), 2);
    EXPECT_EQ(count(run, R"("class":"OVIPRemoveLastMeasurement")"), 1);
    const auto clouds = matching(run, R"("class":"OVIPCloud")");
    ASSERT_EQ(clouds.size(), 3u);
    EXPECT_NE(clouds[2].find(R"("collection":"Coll","cloud":"MetraCloud","count":5000)"), std::string::npos);
    EXPECT_EQ(count(run, R"("class":"OVIPImportFile")"), 2);
    EXPECT_EQ(count(run, R"("text":"There is already scan data in the project.)"), 1);
    EXPECT_EQ(count(run, R"({"event":"completed","req":3,"code":3})"), 1);
    EXPECT_EQ(count(run, R"({"event":"settings","collection":"Coll","group":"Wing","target":"P10",)"
                         R"("cloud":"MetraCloud1","stl":"c:\\Orvalis Data\\STL\\MetraMesh1.stl",)"
                         R"("sendCloud":false,"sendStl":true})"),
              1);
}

TEST(LuskoSim, Usage) {
    EXPECT_EQ(runTool("--dispatch sideways", {}).status, 2);
}

} // namespace
