// The brivo program as the host or a person starts it, in stand-alone mode.
#include "pointcloud/brivo/tests/ConversionFixture.h"
#include "testing/RunCommand.h"
#include "testing/ScratchEnvironment.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace tvx::test {
namespace {

class BrivoProgram : public ConversionTest {
protected:
    // Runs brivo with the arguments; returns its exit code and keeps what it wrote on stderr.
    int Run(const std::string& arguments, bool outputFolder = true) {
        const std::filesystem::path drives = m_environment.driveRoot();
        std::filesystem::create_directories(outputFolder ? drives / "C" / "QZTemp" : drives);
        const CommandRun run = RunCommand("'" BRIVO_PROGRAM "' " + arguments, {.errors = ErrorOutput::keep});
        stderrText = run.errors;
        names.m_outputPath = (drives / "C" / "QZTemp" / "CloudTest.tvxE57").string();
        return run.exit;
    }

    const ScratchEnvironment m_environment;
    std::string stderrText;
};

TEST_F(BrivoProgram, StandAloneConvertsToTheTestPath) {
    e57::testing::FileSpec file;
    e57::testing::ScanSpec scan;
    scan.fields = {e57::testing::Field::real("cartesianX", {1, 2}),
                   e57::testing::Field::real("cartesianY", {3, 4}),
                   e57::testing::Field::real("cartesianZ", {5, 6})};
    file.scans = {scan};
    e57::testing::writeE57File(names.m_sourcePath.str(), file);

    EXPECT_EQ(Run("-" + names.m_sourcePath.str() + " -127.0.0.1 -0"), 0);
    EXPECT_NE(stderrText.find("[Brivo] File has been successfully read"), std::string::npos) << stderrText;
    const Converted out = ReadBack();
    ASSERT_EQ(out.records.size(), 1u);
    EXPECT_EQ(out.records[0].points.size(), 2u);
}

TEST_F(BrivoProgram, InvalidPortRunsStandAloneWithoutASource) {
    EXPECT_EQ(Run("-" + names.m_sourcePath.str() + " -127.0.0.1 -port"), 1);
    EXPECT_NE(stderrText.find("[Brivo] File read error"), std::string::npos) << stderrText;
    // The output was created before the source failed to open: it holds nothing.
    EXPECT_EQ(std::filesystem::file_size(names.m_outputPath.str()), 0u);
}

// Whatever stops a stand-alone conversion, the program says so and exits with 1.
TEST_F(BrivoProgram, AFailedStandAloneConversionExitsWithOne) {
    struct Case {
        const char* name;
        const char* source; // nullptr: no source file
        bool outputFolder;
        const char* said;
    };
    const Case cases[] = {
        {"missing source", nullptr, true, "[Brivo] File read error"},
        {"empty source", "", true, "[Brivo] File read error"},
        {"not an E57 file", "hello world\n", true, "[Brivo] File read error"},
        {"no output folder", "hello world\n", false,
         "cannot create converted file C:\\QZTemp\\CloudTest.tvxE57"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_environment.driveRoot());
        std::filesystem::remove(names.m_sourcePath.str());
        if (c.source != nullptr) {
            std::ofstream(names.m_sourcePath.str()) << c.source;
        }
        EXPECT_EQ(Run("-" + names.m_sourcePath.str() + " -127.0.0.1 -0", c.outputFolder), 1);
        EXPECT_NE(stderrText.find(c.said), std::string::npos) << stderrText;
    }
}

} // namespace
} // namespace tvx::test
