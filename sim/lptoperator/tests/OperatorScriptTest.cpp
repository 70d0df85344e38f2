/*
 * Checks the script parser on in-memory streams and the database helpers on a real folder under
 * the temporary directory. The tests share no state; the database test goes through its steps in
 * order, each building on the files left by the one before.
 */
#include "sim/lptoperator/OperatorScript.h"
#include "sim/lptoperator/OperatorDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace {

using namespace tvx::sim;

TEST(OperatorScriptTest, LinesAndTheirEffects) {
    // The CR after "split 3" is deliberate: were it not trimmed, "3\r" would not pass as a number.
    std::istringstream in("# a comment\n\nLogin silent\nSetJob delay 250\nGetSystemOrientation split 3\r\n"
                          "SetPart reply SetPart,Error,Missing\nNextLayer close\n"
                          "orientation 1,2,3 0,-1,0,1,0,0,0,0,1\nheader-at-0\npreline LaserGroupChanged\n"
                          "after 100 send LaserAlignmentChanged\nrefuse\n");
    OperatorScript script;
    std::string error;
    ASSERT_TRUE(script.Load(in, error)) << error;
    // operator[] adds a default entry for an unknown name, so a line that was not applied shows as
    // a failed expectation here.
    EXPECT_TRUE(script.commands["Login"].silent);
    EXPECT_EQ(script.commands["SetJob"].delayMs, 250);
    EXPECT_EQ(script.commands["GetSystemOrientation"].pieces, 3);
    EXPECT_EQ(script.commands["SetPart"].reply, "SetPart,Error,Missing");
    EXPECT_TRUE(script.commands["NextLayer"].close);
    EXPECT_EQ(script.translation, "1,2,3");
    EXPECT_EQ(script.rows[0], "0,-1,0");
    // The third row comes from the last three of the nine values.
    EXPECT_EQ(script.rows[2], "0,0,1");
    EXPECT_TRUE(script.headerAtZero);
    EXPECT_EQ(script.prelines, (std::vector<std::string>{"LaserGroupChanged"}));
    ASSERT_EQ(script.after.size(), 1u);
    EXPECT_EQ(script.after[0].afterMs, 100);
    EXPECT_EQ(script.after[0].text, "LaserAlignmentChanged");
    EXPECT_TRUE(script.refuse);
}

TEST(OperatorScriptTest, BadLinesNameTheirNumber) {
    const char* bad[] = {"Login",
                         "SetJob delay x",
                         "SetJob split 0",
                         "orientation 1,2 1,0,0,0,1,0,0,0,1",
                         "orientation 1,2,3 1,0,0",
                         "after x send Y",
                         "after 10 say Y",
                         "SetJob wobble"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        // The good first line makes 2 the right number, so a count that started at 0 or ignored
        // earlier lines would fail.
        std::istringstream in(std::string("Login silent\n") + line + "\n");
        OperatorScript script;
        std::string error;
        EXPECT_FALSE(script.Load(in, error));
        // rfind from position 0 can match only at the start, which makes it a prefix test.
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    }
}

TEST(OperatorDatabaseTest, TemplateAndChecks) {
    // The process number keeps test runs at the same time apart. The folder is cleared first
    // because a filled one would not get the template.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("lpt-sim-db-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    ASSERT_TRUE(FillDatabaseTemplate(root.string(), true));
    std::ifstream job(root / "JOBS/JobA.xml", std::ios::binary);
    EXPECT_EQ(
        std::string(std::istreambuf_iterator<char>(job), std::istreambuf_iterator<char>()),
        "<XML>\r\n\t<JOB NAME=\"JobA\" PARAMETER=\"ParA\"><TOOLS></TOOLS><PARTS></PARTS></JOB></XML>\r\n");
    std::ifstream parameters(root / "PARAMS/ParA.xml", std::ios::binary);
    std::string line;
    // Leaves the third line in line, the one that names the unit; true in the call above asked for
    // inches.
    for (int i = 0; i < 3; ++i) {
        std::getline(parameters, line);
    }
    EXPECT_NE(line.find("UOM=\"in\""), std::string::npos);

    DatabaseCheck check = CheckDatabaseEntry(root.string(), "JobA", "SetJob", "JobA");
    EXPECT_TRUE(check.exists && check.parses && check.inJob && check.inIndex);
    check = CheckDatabaseEntry(root.string(), "JobA", "SetPart", "Wing");
    EXPECT_FALSE(check.exists || check.parses || check.inJob || check.inIndex);
    // PART is never closed, so the file exists but does not parse. The temporary stream is closed
    // at the end of the statement, before the check reads the file.
    std::ofstream(root / "PARTS/Wing.xml") << "<XML><PART NAME=\"Wing\"></XML>";
    check = CheckDatabaseEntry(root.string(), "JobA", "SetPart", "Wing");
    EXPECT_TRUE(check.exists);
    EXPECT_FALSE(check.parses);
    // A folder that holds anything keeps it.
    ASSERT_TRUE(FillDatabaseTemplate(root.string(), false));
    EXPECT_TRUE(std::filesystem::exists(root / "PARTS/Wing.xml"));
    std::filesystem::remove_all(root);
}

} // namespace
