// The E57 files written by other tools, in ../shared/e57-samples/ beside the project (skipped
// when that folder is absent).
#include "pointcloud/brivo/tests/ConversionFixture.h"

namespace tvx::test {
namespace {

std::filesystem::path SamplesFolder() {
    return std::filesystem::path(TVX_SOURCE_ROOT) / ".." / "shared" / "e57-samples";
}

class BrivoSampleFiles : public ConversionTest {
protected:
    // False when the sample is not here.
    bool ConvertSample(const char* name) {
        const auto path = SamplesFolder() / name;
        // This return comes before the capture starts, because googletest allows only one stdout
        // capture at a time and a capture left open would break the next one.
        if (!std::filesystem::exists(path)) {
            return false;
        }
        names.m_sourcePath = path.string();
        ::testing::internal::CaptureStdout();
        // Whatever the conversion prints is captured and dropped, so it does not clutter the test
        // output.
        Convert();
        ::testing::internal::GetCapturedStdout();
        return true;
    }
};

TEST_F(BrivoSampleFiles, BunnyWithScaledIntegerCoordinates) {
    if (!ConvertSample("bunnyInt32.e57")) {
        GTEST_SKIP() << "the sample files are not here";
    }
    EXPECT_EQ(counters.valid, 30571);
    const Converted out = ReadBack();
    // An ASSERT, not an EXPECT: with no record the access to records[0] below would be out of
    // bounds.
    ASSERT_EQ(out.records.size(), 1u);
    EXPECT_EQ(out.records[0].points.size(), 30571u);
    EXPECT_EQ(display.messages, std::vector<std::string>{"File has been successfully read"});
}

TEST_F(BrivoSampleFiles, ColouredCube) {
    if (!ConvertSample("ColouredCubeFloat.e57")) {
        GTEST_SKIP() << "the sample files are not here";
    }
    const Converted out = ReadBack();
    ASSERT_EQ(out.records.size(), 1u);
    EXPECT_EQ(out.records[0].header.m_colorMode, tvxE57DataHeader::kColor);
    // A grey point has three equal channels, so one point with two differing channels proves that
    // real colour came through rather than grey.
    bool coloured = false;
    for (const tvxE57Point& p : out.records[0].points) {
        coloured = coloured || p.red != p.green || p.green != p.blue;
    }
    EXPECT_TRUE(coloured);
}

TEST_F(BrivoSampleFiles, FilesWithoutRecordsHoldTheSchemaOnly) {
    for (const char* name : {"ZeroPoints.e57", "InvalidCVHeader.e57", "empty.e57"}) {
        SCOPED_TRACE(name);
        // A fresh display for each file: messages pile up in it, and the comparison at the end of
        // the loop expects exactly one.
        display = FakeDisplay{};
        if (!ConvertSample(name)) {
            GTEST_SKIP() << "the sample files are not here";
        }
        const Converted out = ReadBack();
        // A source without records still counts as a success: the output exists, holds no record,
        // and the usual success message appears.
        EXPECT_TRUE(out.fileWritten);
        EXPECT_TRUE(out.records.empty());
        EXPECT_EQ(display.messages, std::vector<std::string>{"File has been successfully read"});
    }
}

TEST_F(BrivoSampleFiles, BadChecksumIsAReadError) {
    if (!ConvertSample("bad-crc.e57")) {
        GTEST_SKIP() << "the sample files are not here";
    }
    // Comparing the whole list also proves that no success message follows the error.
    EXPECT_EQ(display.messages, std::vector<std::string>{"File read error"});
}

} // namespace
} // namespace tvx::test
