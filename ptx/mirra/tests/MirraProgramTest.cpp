// The mirra program as the host or a person starts it, in stand-alone mode.
#include "pointcloud/convertedfile/ConvertedFileReader.h"
#include "testing/RunCommand.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Runs the program stand-alone (port 0) on the source; what it says on standard error is kept.
tvx::test::CommandRun RunStandAlone(const std::string& source) {
    return tvx::test::RunCommand(tvx::test::CommandLine(MIRRA_PROGRAM, {"-" + source, "-127.0.0.1", "-0"}),
                                 {.errors = tvx::test::ErrorOutput::keep});
}

TEST(MirraProgram, StandAloneConvertsToTheTestPath) {
    const tvx::test::ScratchEnvironment environment;
    const std::filesystem::path drives = environment.driveRoot();
    std::filesystem::create_directories(drives / "C" / "QZTemp");
    const std::string source = environment.path("scan.ptx");
    std::ofstream(source) << "1\n2\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n1 2 3 1\n"
                             "1 1 1 0.5 300 -20 5\n2 2 2 1.5\n";
    const tvx::test::CommandRun run = RunStandAlone(source);
    EXPECT_EQ(run.exit, 0);
    EXPECT_NE(run.errors.find("[Mirra] File has been successfully read"), std::string::npos) << run.errors;

    CFile file;
    ASSERT_TRUE(file.Open((drives / "C" / "QZTemp" / "CloudTest.tvxE57").c_str(), CFile::modeRead));
    tvx::ConvertedFileReader reader(file);
    tvxE57FileSchema schema;
    reader.ReadSchema(schema);
    tvxE57PointCloud cloud;
    ASSERT_TRUE(reader.ReadRecord(cloud));
    ASSERT_EQ(cloud.PointCount(), 2);
    const tvxE57Point& first = cloud.Blocks()[0]->m_points[0];
    EXPECT_EQ(first, (tvxE57Point{2, 3, 4, 0x11, 255, 20, 5})); // moved by (1, 2, 3), colour clamped
    const tvxE57Point& second = cloud.Blocks()[0]->m_points[1];
    EXPECT_EQ(second.red, 255); // intensity 1.5 limited to 1
}

// Whatever stops a stand-alone conversion, the program says so and exits with 1.
TEST(MirraProgram, AFailedStandAloneConversionExitsWithOne) {
    struct Case {
        const char* name;
        const char* source; // nullptr: no source file
        const char* said;
    };
    const Case cases[] = {
        {"missing source", nullptr, "[Mirra] Unable to open PTX file"},
        {"empty source", "", "[Mirra] File read error"},
        {"plain text", "hello world\n", "[Mirra] File read error"},
    };
    const tvx::test::ScratchEnvironment environment;
    std::filesystem::create_directories(std::filesystem::path(environment.driveRoot()) / "C" / "QZTemp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = environment.path("scan.ptx");
        std::filesystem::remove(source);
        if (c.source != nullptr) {
            std::ofstream(source) << c.source;
        }
        const tvx::test::CommandRun run = RunStandAlone(source);
        EXPECT_EQ(run.exit, 1);
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
    }
}

} // namespace
