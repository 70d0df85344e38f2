// The mirra program as the host or a person starts it, in stand-alone mode.
#include "pointcloud/convertedfile/ConvertedFileReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(MirraProgram, StandAloneConvertsToTheTestPath) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tvx-mirra-program-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "drives" / "C" / "QZTemp");
    const auto source = dir / "scan.ptx";
    std::ofstream(source) << "1\n2\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n1 2 3 1\n"
                             "1 1 1 0.5 300 -20 5\n2 2 2 1.5\n";
    const std::string command = "TVX_DRIVE_ROOT='" + (dir / "drives").string() + "' '" MIRRA_PROGRAM "' -" +
                                source.string() + " -127.0.0.1 -0 2>'" + (dir / "stderr").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ostringstream said;
    said << std::ifstream(dir / "stderr").rdbuf();
    EXPECT_NE(said.str().find("[Mirra] File has been successfully read"), std::string::npos) << said.str();

    CFile file;
    ASSERT_TRUE(file.Open((dir / "drives" / "C" / "QZTemp" / "CloudTest.tvxE57").c_str(), CFile::modeRead));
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
    std::filesystem::remove_all(dir);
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
    const auto dir =
        std::filesystem::temp_directory_path() / ("tvx-mirra-failures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "drives" / "C" / "QZTemp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = dir / "scan.ptx";
        std::filesystem::remove(source);
        if (c.source != nullptr) {
            std::ofstream(source) << c.source;
        }
        const std::string command = "TVX_DRIVE_ROOT='" + (dir / "drives").string() +
                                    "' '" MIRRA_PROGRAM "' -" + source.string() + " -127.0.0.1 -0 2>'" +
                                    (dir / "stderr").string() + "'";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        std::ostringstream said;
        said << std::ifstream(dir / "stderr").rdbuf();
        EXPECT_NE(said.str().find(c.said), std::string::npos) << said.str();
    }
    std::filesystem::remove_all(dir);
}

} // namespace
