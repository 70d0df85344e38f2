// lpt-files as a person runs it: files and lines in, JSON Lines, files and an exit code out.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out;
};

class LptFilesToolTest : public ::testing::Test {
protected:
    LptFilesToolTest() {
        m_dir = std::filesystem::temp_directory_path() /
                ("tvx-lpt-files-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    ~LptFilesToolTest() override { std::filesystem::remove_all(m_dir); }

    std::string Put(const std::string& name, const std::string& content) {
        std::ofstream(m_dir / name, std::ios::binary) << content;
        return (m_dir / name).string();
    }
    std::string Contents(const std::string& name) const {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Runs the tool in the test's folder, with the file as standard input when one is named.
    ToolRun Run(const std::vector<std::string>& arguments, const std::string& input = "") {
        std::string command = "cd '";
        command += m_dir.string();
        command += "' && ";
        command += LPT_FILES;
        for (const std::string& argument : arguments) {
            command += " '";
            command += argument;
            command += "'";
        }
        command += input.empty() ? " </dev/null" : " <" + input;
        command += " 2>/dev/null";
        ToolRun run;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[65536];
        std::size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            run.out.append(buffer, n);
        }
        const int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    std::filesystem::path m_dir;
};

// One open ply of 10 points numbered 1 to 10.
std::string Wing() {
    std::string xml = "<XML>\r\n\t<PART NAME=\"wing\">\r\n<PLY NAME=\"Edge\">\r\n";
    for (int i = 1; i <= 10; ++i) {
        xml += "<POINT NUMBER=\"" + std::to_string(i) + "\" NAME=\"P" + std::to_string(i) + "\" XVAL=\"" +
               std::to_string(i) + "\" YVAL=\"" + std::to_string(i % 3) + "\" ZVAL=\"0\" />\r\n";
    }
    return xml + "</PLY>\r\n</PART></XML>\r\n";
}

TEST_F(LptFilesToolTest, FilterSettingsPrintTheDefaultArchiveAndReadItBack) {
    const ToolRun run = Run({"filter-settings"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "{\"archive\": \"000000000000000000000028401400000000000000000000409A9999999999A93F\", "
              "\"filterType\": 0, \"minAngle\": 12, \"numPoints\": 20, \"minDistance\": 2, "
              "\"fifthValue\": 0.050000000000000003}\n");
    const ToolRun changed = Run({"filter-settings", "--type", "3", "--distance", "0.5"});
    const std::string hex = changed.out.substr(13, 66);
    const ToolRun read = Run({"filter-settings", "--read", hex});
    EXPECT_EQ(read.exitCode, 0);
    EXPECT_EQ(read.out, changed.out);
    EXPECT_EQ(Run({"filter-settings", "--read", "0011"}).exitCode, 1);
    EXPECT_EQ(Run({"filter-settings", "--bogus", "1"}).exitCode, 2);
    EXPECT_EQ(Run({}).exitCode, 2);
}

TEST_F(LptFilesToolTest, ToolWriteNamesTheToolAfterItsFile) {
    const std::string input = Put("targets.csv", "A,1,2,3\n");
    const ToolRun run = Run({"tool-write", "t.xml", "--now", "2024/05/06 07:08:09"}, input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "{\"kind\": \"written\", \"path\": \"t.xml\", \"ok\": true, \"name\": \"t.xml\"}\n");
    EXPECT_EQ(
        Contents("t.xml"),
        "<XML>\r\n\t<TOOL DBVERSION=\"3.11.1\" MODIFIED=\"2024/05/06 07:08:09\" NAME=\"t.xml\" "
        "COORDSYSTEM=\"RIGHT\" STATUS=\"\" TOOLCODE=\"\"><TARGET LASERNUMBER=\"1\" NUMBER=\"1\" NAME=\"A\" "
        "DVAL=\"\" XVAL=\"1.000000\" YVAL=\"2.000000\" ZVAL=\"3.000000\" ANGLE1=\"\" ANGLE2=\"\" "
        "DISTANCE=\"\" SCANRATIO=\"1.0\" SEARCHRATIO=\"1.0\" N=\"\r\n\">\r\n</TARGET></TOOL></XML>\r\n");
    EXPECT_EQ(Run({"tool-write", "u.xml"}, Put("bad.csv", "A,1,2\n")).exitCode, 1);
    EXPECT_EQ(Run({"tool-write", "v.xml", "--name", "T"}, input).exitCode, 2);
}

// Where the named folder is missing, the file goes under its base name into the working folder,
// and that is the path reported.
TEST_F(LptFilesToolTest, WritesReportTheFileReallyWritten) {
    const std::string targets = Put("targets.csv", "A,1,2,3\n");
    const ToolRun tool = Run({"tool-write", "nodir/t.xml"}, targets);
    EXPECT_EQ(tool.exitCode, 0);
    EXPECT_EQ(tool.out,
              "{\"kind\": \"written\", \"path\": \"t\", \"ok\": true, \"name\": \"nodir/t.xml\"}\n");
    EXPECT_NE(Contents("t").find("NAME=\"nodir/t.xml\""), std::string::npos);

    Put("wing.xml", Wing());
    const std::string lines = Put("wing.jsonl", Run({"part-dump", "wing.xml"}).out);
    const ToolRun part = Run({"part-write", "nodir/y.xml"}, lines);
    EXPECT_EQ(part.exitCode, 0);
    EXPECT_NE(part.out.find("\"path\": \"y\", \"ok\": true"), std::string::npos) << part.out;
    EXPECT_NE(Contents("y").find("<PART NAME=\"y\""), std::string::npos);
}

TEST_F(LptFilesToolTest, FilterKeepsThePointsOfTheCountAndDrawsThem) {
    Put("wing.xml", Wing());
    const ToolRun run = Run({"filter", "wing.xml", "--type", "points", "--value", "3", "--svg", "wing.svg"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.starts_with(
        "{\"kind\": \"filter\", \"ply\": \"0\", \"before\": 10, \"after\": 3, \"ok\": true}\n"));
    for (const char* number : {"\"number\": 1,", "\"number\": 6,", "\"number\": 10,"}) {
        EXPECT_NE(run.out.find(number), std::string::npos) << number;
    }
    EXPECT_EQ(run.out.find("\"number\": 2,"), std::string::npos);
    const std::string svg = Contents("wing.svg");
    EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_NE(svg.find("0 Edge</text>"), std::string::npos);
    EXPECT_TRUE(svg.ends_with("</svg>\n"));

    EXPECT_EQ(Run({"filter", "wing.xml", "--type", "points", "--value", "1"}).exitCode, 1);
    EXPECT_EQ(Run({"filter", "wing.xml", "--type", "bends", "--value", "1"}).exitCode, 2);
    EXPECT_EQ(Run({"filter", "missing.xml", "--type", "angle", "--value", "12"}).exitCode, 1);
}

TEST_F(LptFilesToolTest, DumpWrittenBackDumpsTheSamePlies) {
    Put("wing.xml", Wing());
    const ToolRun dump = Run({"part-dump", "wing.xml"});
    ASSERT_EQ(dump.exitCode, 0);
    const std::string lines = Put("wing.jsonl", dump.out);
    const ToolRun written = Run({"part-write", "copy.xml", "--now", "2024/05/06 07:08:09"}, lines);
    EXPECT_EQ(written.exitCode, 0);
    EXPECT_EQ(written.out, "{\"kind\": \"written\", \"path\": \"copy.xml\", \"ok\": true, \"highestPly\": 1, "
                           "\"topLayers\": 1}\n");
    const ToolRun again = Run({"part-dump", "copy.xml"});
    const auto plies = [](const std::string& out) { return out.substr(out.find('\n') + 1); };
    EXPECT_EQ(plies(again.out), plies(dump.out));
    EXPECT_NE(again.out.find("\"name\": \"copy\""), std::string::npos);
    EXPECT_EQ(Run({"part-write", "x.xml"}, Put("bad.jsonl", "{\"kind\":\"point\",\"ply\":\"4\"}\n")).exitCode,
              1);
}

} // namespace
