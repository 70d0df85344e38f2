/*
 * Checks the edits of job, index and parameter files, first as functions on text and then through
 * the client on real files. The fixture builds a small database in a temporary folder for each
 * test and points the client at it. This computer is named localhost, like the program's Operator
 * computer, so the client uses the folder path as it stands. File contents are compared whole,
 * including line ends, and the message boxes show which failures the user is told about.
 */
#include "projector_apps/feskar/operator/DatabaseText.h"
#include "projector_apps/feskar/operator/tests/ClientFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tvx::feskar;

TEST(DatabaseTextTest, JobLineEntriesAndParameters) {
    const std::string job =
        "\t<JOB NAME=\"JobA\" PARAMETER=\"ParA\"><TOOLS></TOOLS><PARTS></PARTS></JOB></XML>";
    EXPECT_EQ(JobParameterName(job), "ParA");
    // Without a closing quote the value runs to the end of the line; without the attribute the
    // name is empty.
    EXPECT_EQ(JobParameterName("<JOB PARAMETER=\"Open"), "Open");
    EXPECT_EQ(JobParameterName("<JOB>"), "");
    EXPECT_EQ(InsertJobEntry(job, "<TOOLS>", "<TOOL NAME=\"T1\"/>"),
              "\t<JOB NAME=\"JobA\" PARAMETER=\"ParA\"><TOOLS><TOOL "
              "NAME=\"T1\"/></TOOLS><PARTS></PARTS></JOB></XML>");
    // A line without the section's opening tag gives no result, so the caller can tell it from an
    // edited line.
    EXPECT_EQ(InsertJobEntry("<JOB><PARTS></PARTS>", "<TOOLS>", "x"), std::nullopt);
    EXPECT_EQ(ParameterUnits("\t<PARAM UOM=\"mm\" X=\"1\"/>"), "mm");
    EXPECT_EQ(ParameterUnits("UOM=\"mm\""), std::nullopt); // at the first character it does not count
    EXPECT_EQ(ParameterUnits(" UOM=\"in"), "in");
}

TEST(DatabaseTextTest, IndexEdits) {
    // An empty edited value means that the index cannot be edited and must not be written.
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::optional<std::vector<std::string>> edited;
    };
    const std::string entry = "\t<TOOLINDEX NAME=\"T1\"/>";
    // The second case also drops "after", as the result ends with the closing line. In the third,
    // the search for that line starts at the second line, so the entry goes between the two.
    const Case cases[] = {
        {"new name before the closing line",
         {"<XML>", "\t<TOOLINDEX NAME=\"T0\"/>", "</XML>"},
         std::vector<std::string>{"<XML>", "\t<TOOLINDEX NAME=\"T0\"/>", entry, "</XML>"}},
        {"a listed name keeps its line",
         {"<XML>", entry, "</XML>", "after"},
         std::vector<std::string>{"<XML>", entry, "</XML>"}},
        {"the closing line on line 1 is no end",
         {"</XML>", "</XML>"},
         std::vector<std::string>{"</XML>", entry, "</XML>"}},
        {"no closing line", {"<XML>", entry}, std::nullopt},
        {"empty file", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is passed with its quotes, so looking for T1 does not match an entry for T10.
        EXPECT_EQ(EditIndex(c.lines, "\"T1\"", entry), c.edited);
    }
}

class DatabaseFilesTest : public test::ClientFixture {
protected:
    void SetUp() override {
        // The base fixture comes first: it sets up the client's socket and clears the message
        // boxes that Boxes reads.
        ClientFixture::SetUp();
        ::setenv("TVX_COMPUTER_NAME", "localhost", 1);
        // Process id and test name keep parallel runs apart; the removal below clears what an
        // aborted run with the same id may have left.
        m_root =
            fs::temp_directory_path() / ("feskar-db-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        for (const char* folder : {"JOBS", "PARTS", "TOOLS", "PARAMS"}) {
            fs::create_directories(m_root / folder);
        }
        Write("JOBS/JobA.xml",
              "<XML>\r\n\t<JOB NAME=\"JobA\" PARAMETER=\"ParA\"><TOOLS></TOOLS><PARTS></PARTS></JOB>"
              "</XML>\r\n");
        Write("JOBS/JOBSINDEX.XML", "<XML>\r\n\t<JOBINDEX NAME=\"JobA\"/>\r\n</XML>\r\n");
        Write("TOOLS/TOOLSINDEX.xml", "<XML>\r\n</XML>\r\n");
        Write("PARTS/PARTSINDEX.xml", "<XML>\r\n</XML>\r\n");
        Write("PARAMS/ParA.xml", "<XML>\r\n<PARAMS>\r\n\t<PARAM UOM=\"mm\"/>\r\n</XML>\r\n");
        // The path must end in a separator because the client appends "PARAMS\ParA.xml" and the
        // like directly. The expected messages therefore mix both kinds of slash.
        client.m_databasePath = CString(m_root.string() + "/");
        client.m_jobName = "JobA";
    }
    void TearDown() override {
        fs::remove_all(m_root);
        ::unsetenv("TVX_COMPUTER_NAME");
        ClientFixture::TearDown();
    }
    void Write(const std::string& relative, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the client opens it.
        std::ofstream(m_root / relative, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& relative) {
        std::ifstream in(m_root / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : tvx::MessageSink::Instance().Records()) {
            texts.push_back(box.text);
        }
        return texts;
    }

    fs::path m_root;
};

TEST_F(DatabaseFilesTest, FolderOfThisOrAnotherComputer) {
    client.m_databasePath = "D:\\LPT\\";
    EXPECT_EQ(client.GetDatabaseFolder(), CString("D:\\LPT\\"));
    program.operatorComputer = "OPS1";
    client.OnReplyText("GetOperatorDBInfo,OK,D:\\LPT\\,JobA\r\n");
    // On another computer the drive letter becomes a share name: "D:\LPT\" on OPS1 turns into
    // "\\OPS1\D\LPT\".
    EXPECT_EQ(client.GetDatabaseFolder(), CString("\\\\OPS1\\D\\LPT\\"));
}

TEST_F(DatabaseFilesTest, UnitsOfTheJobsParameters) {
    struct Case {
        const char* name;
        std::string parameters;
        bool ok;
        int units;
    };
    std::string noUnits;
    for (int i = 0; i < 101; ++i) {
        noUnits += "<LINE/>\r\n";
    }
    const Case cases[] = {{"mm on line 3", "<XML>\r\n<P>\r\n\t<PARAM UOM=\"mm\"/>\r\n", true, 1},
                          {"MM by name", "<XML>\r\n <PARAM UOM=\"MM\"/>\r\n", true, 1},
                          {"in", "<XML>\r\n\t<PARAM UOM=\"in\"/>\r\n", true, 0},
                          {"no units in 101 lines", noUnits + " UOM=\"mm\"\r\n", false, 0},
                          {"empty file", "", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("PARAMS/ParA.xml", c.parameters);
        // 7 is neither unit value, so it shows whether the call wrote the field. A file without
        // units sets 0 and returns false; a missing file, tested below, leaves the 7.
        client.m_units = 7;
        EXPECT_EQ(client.ReadJobUnits(), c.ok);
        EXPECT_EQ(client.m_units, c.units);
    }
    fs::remove(m_root / "PARAMS/ParA.xml");
    client.m_units = 7;
    EXPECT_FALSE(client.ReadJobUnits());
    EXPECT_EQ(client.m_units, 7);
    // Only the missing file brings up a box; the files without units fail silently.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Cannot find parameter file at\n" + m_root.string() +
                                                 "/PARAMS\\ParA.xml"}));
}

TEST_F(DatabaseFilesTest, ToolEntersJobFileAndIndex) {
    // Starts as true, so the false checked below must have been set by the call.
    bool already = true;
    // Adds a line after the closing tag, which a job file must keep; an index loses such lines
    // when it is rewritten.
    Write("JOBS/JobA.xml", Read("JOBS/JobA.xml") + "<!-- kept -->\r\n");
    ASSERT_TRUE(client.AddToolToJobFile("D:\\LPT\\TOOLS\\T1.xml", already));
    EXPECT_FALSE(already);
    // The rewritten job line gains a tab: one before JOB in the fixture's file, two here. The
    // tool's name is the path without folder and extension.
    EXPECT_EQ(Read("JOBS/JobA.xml"),
              "<XML>\r\n\t\t<JOB NAME=\"JobA\" PARAMETER=\"ParA\"><TOOLS><TOOL NAME=\"T1\"/>"
              "</TOOLS><PARTS></PARTS></JOB></XML>\r\n<!-- kept -->\r\n");
    ASSERT_TRUE(client.AddToolToToolsIndex("T1.xml", false));
    EXPECT_EQ(Read("TOOLS/TOOLSINDEX.xml"), "<XML>\r\n\t<TOOLINDEX NAME=\"T1\"/>\r\n</XML>\r\n");
    // Listed already: the job file stays, the index is written back as it was.
    const std::string job = Read("JOBS/JobA.xml");
    // A tool that is already listed counts as success; only the flag tells the caller that nothing
    // was added.
    ASSERT_TRUE(client.AddToolToJobFile("T1", already));
    EXPECT_TRUE(already);
    EXPECT_EQ(Read("JOBS/JobA.xml"), job);
    ASSERT_TRUE(client.AddToolToToolsIndex("T1", false));
    EXPECT_EQ(Read("TOOLS/TOOLSINDEX.xml"), "<XML>\r\n\t<TOOLINDEX NAME=\"T1\"/>\r\n</XML>\r\n");
    // A name in quotes anywhere on line 2 counts as in the job.
    ASSERT_TRUE(client.AddToolToJobFile("ParA", already));
    EXPECT_TRUE(already);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DatabaseFilesTest, PartEntersIndexAndJobFile) {
    bool already = true;
    // The line after the closing tag is there to be lost: the rewritten index ends with that tag.
    Write("PARTS/PARTSINDEX.xml", "<XML>\r\n</XML>\r\ntrailing\r\n");
    ASSERT_TRUE(client.AddPartToPartsIndex("Wing.xml", false));
    EXPECT_EQ(Read("PARTS/PARTSINDEX.xml"), "<XML>\r\n\t<PARTINDEX NAME=\"Wing\"/>\r\n</XML>\r\n");
    ASSERT_TRUE(client.AddPartToJobFile("Wing.xml", already));
    EXPECT_FALSE(already);
    // The part goes into its own section, and the empty tools section before it stays untouched.
    EXPECT_EQ(Read("JOBS/JobA.xml"),
              "<XML>\r\n\t\t<JOB NAME=\"JobA\" PARAMETER=\"ParA\"><TOOLS></TOOLS><PARTS>"
              "<PART NAME=\"Wing\"/></PARTS></JOB></XML>\r\n");
    ASSERT_TRUE(client.AddPartToJobFile("Wing", already));
    EXPECT_TRUE(already);
    ASSERT_TRUE(client.AddPartToPartsIndex("Wing", false));
    EXPECT_EQ(Read("PARTS/PARTSINDEX.xml"), "<XML>\r\n\t<PARTINDEX NAME=\"Wing\"/>\r\n</XML>\r\n");
}

TEST_F(DatabaseFilesTest, MissingBrokenAndUnknownAreRefused) {
    bool already = false;
    const std::string root = m_root.string();
    // Without a closing line there is no place for the entry, so the call fails and the file keeps
    // its bytes.
    Write("TOOLS/TOOLSINDEX.xml", "<XML>\r\n");
    EXPECT_FALSE(client.AddToolToToolsIndex("T1", false)); // no closing line: not written
    EXPECT_EQ(Read("TOOLS/TOOLSINDEX.xml"), "<XML>\r\n");
    // The job has a parts section but no tools section, so only adding a tool must fail.
    Write("JOBS/JobA.xml", "<XML>\r\n\t<JOB NAME=\"JobA\"><PARTS></PARTS></JOB>\r\n");
    EXPECT_FALSE(client.AddToolToJobFile("T1", already)); // no tools section
    EXPECT_FALSE(client.AddToolToJobFile("", already));   // no name
    fs::remove(m_root / "PARTS/PARTSINDEX.xml");
    EXPECT_FALSE(client.AddPartToPartsIndex("Wing", false));
    fs::remove(m_root / "JOBS/JobA.xml");
    EXPECT_FALSE(client.AddPartToJobFile("Wing", already));
    EXPECT_FALSE(client.RewriteFile(CString(root + "/JOBS\\JOBSINDEX.XML.missing")));
    // Three boxes for the three missing files, in the order of the calls. The index without an
    // end, the job without a tools section and the empty name return false without a box.
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{
                  "Cannot find partsindex file " + root + "/PARTS\\PARTSINDEX.xml.\nEnsure that it exists.",
                  "Cannot find job file at\n" + root + "/JOBS\\JobA.xml",
                  "Cannot find file " + root + "/JOBS\\JOBSINDEX.XML.missing.\nEnsure that it exists."}));
    // Before the Operator has named its database nothing is read or written.
    client.m_databasePath = "";
    // The files in the folder still exist, apart from those removed above; the empty path alone
    // must make both calls fail.
    EXPECT_FALSE(client.AddToolToToolsIndex("T1", false));
    EXPECT_FALSE(client.ReadJobUnits());
}

} // namespace
