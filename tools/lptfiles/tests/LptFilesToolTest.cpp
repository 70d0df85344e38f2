// lpt-files as a person runs it: files and lines in, JSON Lines, files and an exit code out.
#include "testing/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using tvx::test::CommandRun;

// Gives each test an empty folder of its own. The process id and the test name in its path keep
// parallel runs apart, and the destructor removes it.
class LptFilesToolTest : public ::testing::Test {
protected:
    LptFilesToolTest() {
        m_dir = std::filesystem::temp_directory_path() /
                ("tvx-lpt-files-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    ~LptFilesToolTest() override { std::filesystem::remove_all(m_dir); }

    // Returns the full path for use as Run's input; the bare name works as an argument because the
    // tool runs in the same folder. Binary mode keeps "\r\n" as written, and the temporary stream
    // closes at the end of its statement, so the content is on disk before the tool starts.
    std::string Put(const std::string& name, const std::string& content) {
        std::ofstream(m_dir / name, std::ios::binary) << content;
        return (m_dir / name).string();
    }
    // A file that is not there reads as an empty string, so a missing output shows up as a failed
    // comparison.
    std::string Contents(const std::string& name) const {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Runs the tool in the test's folder, with the file as standard input when one is named.
    CommandRun Run(const std::vector<std::string>& arguments, const std::string& input = "") {
        const std::string redirect = input.empty() ? "" : " <'" + input + "'";
        return tvx::test::RunCommand(tvx::test::CommandLine(LPT_FILES, arguments) + redirect,
                                     {.folder = m_dir.string()});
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
    const CommandRun run = Run({"filter-settings"});
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.text,
              "{\"archive\": \"000000000000000000000028401400000000000000000000409A9999999999A93F\", "
              "\"filterType\": 0, \"minAngle\": 12, \"numPoints\": 20, \"minDistance\": 2, "
              "\"fifthValue\": 0.050000000000000003}\n");
    const CommandRun changed = Run({"filter-settings", "--type", "3", "--distance", "0.5"});
    // The 13 skipped characters are the text up to and including the quote that opens the archive
    // value; the 66 after them are hex digits, 33 bytes. A change to the record's size or to the
    // first key must be followed here.
    const std::string hex = changed.text.substr(13, 66);
    const CommandRun read = Run({"filter-settings", "--read", hex});
    EXPECT_EQ(read.exit, 0);
    EXPECT_EQ(read.text, changed.text);
    // Two bytes are valid hex but too short for a record, so the command itself fails with 1. The
    // cases after it are refused as usage errors and give 2.
    EXPECT_EQ(Run({"filter-settings", "--read", "0011"}).exit, 1);
    EXPECT_EQ(Run({"filter-settings", "--bogus", "1"}).exit, 2);
    EXPECT_EQ(Run({"filter-settings", "--read", hex, "--type", "1"}).exit, 2);
    EXPECT_EQ(Run({"filter-settings", "--angle", "nan"}).exit, 2);
    EXPECT_EQ(Run({}).exit, 2);
}

TEST_F(LptFilesToolTest, ToolWriteNamesTheToolAfterItsFile) {
    const std::string input = Put("targets.csv", "A,1,2,3\n");
    // The fixed --now makes the MODIFIED attribute predictable, which allows the whole file to be
    // compared.
    const CommandRun run = Run({"tool-write", "t.xml", "--now", "2024/05/06 07:08:09"}, input);
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.text, "{\"kind\": \"written\", \"path\": \"t.xml\", \"ok\": true, \"name\": \"t.xml\"}\n");
    EXPECT_EQ(
        Contents("t.xml"),
        "<XML>\r\n\t<TOOL DBVERSION=\"3.11.1\" MODIFIED=\"2024/05/06 07:08:09\" NAME=\"t.xml\" "
        "COORDSYSTEM=\"RIGHT\" STATUS=\"\" TOOLCODE=\"\"><TARGET LASERNUMBER=\"1\" NUMBER=\"1\" NAME=\"A\" "
        "DVAL=\"\" XVAL=\"1.000000\" YVAL=\"2.000000\" ZVAL=\"3.000000\" ANGLE1=\"\" ANGLE2=\"\" "
        "DISTANCE=\"\" SCANRATIO=\"1.0\" SEARCHRATIO=\"1.0\" N=\"\r\n\">\r\n</TARGET></TOOL></XML>\r\n");
    // Three fields instead of four, then a coordinate that is not finite: both are input errors
    // found while reading, hence 1. An unknown option gives 2.
    EXPECT_EQ(Run({"tool-write", "u.xml"}, Put("bad.csv", "A,1,2\n")).exit, 1);
    EXPECT_EQ(Run({"tool-write", "u.xml"}, Put("nan.csv", "A,1,nan,3\n")).exit, 1);
    EXPECT_EQ(Run({"tool-write", "v.xml", "--name", "T"}, input).exit, 2);
}

// Where the named folder is missing, the file goes under its base name into the working folder,
// and that is the path reported.
TEST_F(LptFilesToolTest, WritesReportTheFileReallyWritten) {
    const std::string targets = Put("targets.csv", "A,1,2,3\n");
    // Nothing creates nodir. The fallback name has neither folder nor extension, "t", while the
    // tool's own name keeps the path as it was given.
    const CommandRun tool = Run({"tool-write", "nodir/t.xml"}, targets);
    EXPECT_EQ(tool.exit, 0);
    EXPECT_EQ(tool.text,
              "{\"kind\": \"written\", \"path\": \"t\", \"ok\": true, \"name\": \"nodir/t.xml\"}\n");
    EXPECT_NE(Contents("t").find("NAME=\"nodir/t.xml\""), std::string::npos);

    Put("wing.xml", Wing());
    const std::string lines = Put("wing.jsonl", Run({"part-dump", "wing.xml"}).text);
    const CommandRun part = Run({"part-write", "nodir/y.xml"}, lines);
    EXPECT_EQ(part.exit, 0);
    EXPECT_NE(part.text.find("\"path\": \"y\", \"ok\": true"), std::string::npos) << part.text;
    // Unlike the tool above, the part is named after the file really written.
    EXPECT_NE(Contents("y").find("<PART NAME=\"y\""), std::string::npos);
}

TEST_F(LptFilesToolTest, FilterKeepsThePointsOfTheCountAndDrawsThem) {
    Put("wing.xml", Wing());
    const CommandRun run =
        Run({"filter", "wing.xml", "--type", "points", "--value", "3", "--svg", "wing.svg"});
    EXPECT_EQ(run.exit, 0);
    EXPECT_TRUE(run.text.starts_with(
        "{\"kind\": \"filter\", \"ply\": \"0\", \"before\": 10, \"after\": 3, \"ok\": true}\n"));
    // Reducing 10 points to 3 keeps both ends and one point between them. The comma in the
    // searched text matters: without it "number": 1 would also match "number": 10.
    for (const char* number : {"\"number\": 1,", "\"number\": 6,", "\"number\": 10,"}) {
        EXPECT_NE(run.text.find(number), std::string::npos) << number;
    }
    EXPECT_EQ(run.text.find("\"number\": 2,"), std::string::npos);
    const std::string svg = Contents("wing.svg");
    EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_NE(svg.find("0 Edge</text>"), std::string::npos);
    EXPECT_TRUE(svg.ends_with("</svg>\n"));

    // The value 1 is a valid whole number that the filter itself refuses, so the status is 1, as
    // for the missing file at the end. The three cases between are usage errors: an unknown type,
    // an infinite value, and 2.5, which passes the option's check but not the whole-number
    // parsing.
    EXPECT_EQ(Run({"filter", "wing.xml", "--type", "points", "--value", "1"}).exit, 1);
    EXPECT_EQ(Run({"filter", "wing.xml", "--type", "bends", "--value", "1"}).exit, 2);
    EXPECT_EQ(Run({"filter", "wing.xml", "--type", "angle", "--value", "inf"}).exit, 2);
    EXPECT_EQ(Run({"filter", "wing.xml", "--type", "points", "--value", "2.5"}).exit, 2);
    EXPECT_EQ(Run({"filter", "missing.xml", "--type", "angle", "--value", "12"}).exit, 1);
}

TEST_F(LptFilesToolTest, DumpWrittenBackDumpsTheSamePlies) {
    Put("wing.xml", Wing());
    const CommandRun dump = Run({"part-dump", "wing.xml"});
    ASSERT_EQ(dump.exit, 0);
    const std::string lines = Put("wing.jsonl", dump.text);
    const CommandRun written = Run({"part-write", "copy.xml", "--now", "2024/05/06 07:08:09"}, lines);
    EXPECT_EQ(written.exit, 0);
    EXPECT_EQ(written.text,
              "{\"kind\": \"written\", \"path\": \"copy.xml\", \"ok\": true, \"highestPly\": 1, "
              "\"topLayers\": 1}\n");
    const CommandRun again = Run({"part-dump", "copy.xml"});
    // Drops the first line, the part's own, since writing gives the part a new name and time; only
    // the plies and points have to match.
    const auto plies = [](const std::string& out) { return out.substr(out.find('\n') + 1); };
    EXPECT_EQ(plies(again.text), plies(dump.text));
    EXPECT_NE(again.text.find("\"name\": \"copy\""), std::string::npos);
    // No ply line precedes this point, so its path "4" is unknown to the reader and the command
    // fails.
    EXPECT_EQ(Run({"part-write", "x.xml"}, Put("bad.jsonl", "{\"kind\":\"point\",\"ply\":\"4\"}\n")).exit, 1);
}

} // namespace
