#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

// The probe, a measurement, its removal and a scan of 25,000 vertices, end to end.
TEST(LuskoSim, ProbeMeasurementAndScan) {
    const ToolRun run =
        runTool(R"(--probe HP-6:6 --names 'Coll,Main,P1,MetraCloud,c:\Orvalis Data\STL\MetraMesh' )"
                "--length-unit 3",
                {"move 254 0 0 0 0 1", "referencing 2 12 9", "measure 254 0 0 0 0 1", "button cancel",
                 "scan grid 25000"});
    EXPECT_EQ(run.status, 0);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), R"({"event":"end","ok":true,"failedStep":null})");
    const auto frames = matching(run, R"("class":"OVIPGeomFrame")");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NE(
        frames[0].find(R"({"Transform":[1.0,0.0,0.0,10.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0]})"),
        std::string::npos)
        << frames[0];
    EXPECT_NE(frames[0].find(R"({"double":0.11811023622047245},{"double":0.11811023622047245})"),
              std::string::npos);
    const auto measurements = matching(run, R"("class":"OVIPMeasurement")");
    ASSERT_EQ(measurements.size(), 1u);
    EXPECT_NE(measurements[0].find(R"({"CString":"P1"})"), std::string::npos);
    EXPECT_NE(measurements[0].find(R"("Measure Mode: Dynamic","Reference Target Count: 12",)"
                                   R"("Observed Reference Target Count: 9\u000a"])"),
              std::string::npos);
    EXPECT_NE(measurements[0].find(R"({"Vector":[10.0,0.0,0.0]})"), std::string::npos);
    EXPECT_EQ(count(run, R"("class":"OVIPRemoveLastMeasurement")"), 1);
    EXPECT_EQ(
        count(run, R"({"event":"stl","path":"c:\\Orvalis Data\\STL\\MetraMesh.stl","triangles":47952,)"), 1);
    const auto imports = matching(run, R"("class":"OVIPImportFile")");
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_NE(imports[0].find(
                  R"([{"CString":"c:\\Orvalis Data\\STL\\MetraMesh.stl"},{"int":4},{"BYTE":0},{"BYTE":1}])"),
              std::string::npos)
        << imports[0];
    const auto clouds = matching(run, R"("class":"OVIPCloud")");
    ASSERT_EQ(clouds.size(), 3u);
    EXPECT_NE(clouds[0].find(R"("count":10000,"first":[0.0,0.0,0.11811023622047245])"), std::string::npos)
        << clouds[0];
    EXPECT_NE(clouds[1].find(R"("count":10000)"), std::string::npos);
    EXPECT_NE(clouds[2].find(R"("count":5000)"), std::string::npos);
}

TEST(LuskoSim, UsageAndFailedSteps) {
    EXPECT_EQ(runTool("--dispatch sideways", {}).status, 2);
    EXPECT_EQ(runTool("", {"jump"}).status, 2);
    const ToolRun dropped = runTool("--dispatch pool:4", {"drop", "move 1 0 0 0 0 1"});
    EXPECT_EQ(dropped.status, 1);
    EXPECT_EQ(count(dropped, R"("text":"CTrack Controller Disconnected!")"), 1);
    ASSERT_FALSE(dropped.lines.empty());
    EXPECT_EQ(dropped.lines.back(), R"({"event":"end","ok":false,"failedStep":2})");
}

// Host steps reach the instrument; an STL file becomes the scan; the names panel shows the result.
TEST(LuskoSim, HostStepsStlScansAndNames) {
    const std::string stl =
        std::string(std::getenv("TVX_SOURCE_DIR")) + "/sim/vxscanner/fuzz/corpus/one-triangle.stl";
    const ToolRun run = runTool("--stl 0 --probe none --dispatch per-raise",
                                {"host signon 7 Coll 0 48 Lusko", "scan stl " + stl, "names"});
    EXPECT_EQ(run.status, 0);
    const auto clouds = matching(run, R"("class":"OVIPCloud")");
    ASSERT_EQ(clouds.size(), 1u);
    EXPECT_NE(clouds[0].find(R"("count":3,"first":[0.0,0.0,0.11811023622047245])"), std::string::npos)
        << clouds[0];
    EXPECT_EQ(count(run, R"("class":"OVIPImportFile")"), 0);
    const auto names = matching(run, R"({"event":"names")");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names[0].find(R"("probe":"No Probe Connected","probeOffset":0.0,"instrument":"Lusko"})"),
              std::string::npos)
        << names[0];
}

} // namespace
