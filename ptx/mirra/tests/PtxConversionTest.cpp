/*
 * Runs PtxConversion inside the test process with a fake display. Convert writes a PTX text to a
 * scratch directory and converts it, Records reads the output back, and the tests compare the
 * stored points, texts, messages and answers with what that text should give. The names and the
 * display belong to the fixture and outlive a conversion, so a test that converts again puts in a
 * new display first.
 */
#include "ptx/mirra/PtxConversion.h"
#include "pointcloud/conversion/ConversionResources.h"
#include "pointcloud/conversion/testing/FakeConversionDisplay.h"
#include "pointcloud/convertedfile/ConvertedFileReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tvx::test {
namespace {

// Promises 2 x 1 = 2 point lines, which each test has to append; the unit matrix leaves their
// coordinates as written.
constexpr const char* kIdentityHeader =
    "2\n1\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n";

class PtxConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("tvx-mirra-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        names.m_sourcePath = (m_dir / "source.ptx").string();
        names.m_outputPath = (m_dir / "out.tvxE57").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    void Convert(const std::string& ptx) {
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before ReadFile opens it.
        std::ofstream(names.m_sourcePath.str(), std::ios::binary) << ptx;
        PtxConversion conversion(display, names);
        conversion.ReadFile();
    }

    // Stored points per record.
    std::vector<std::size_t> Records() const {
        CFile file;
        EXPECT_TRUE(file.Open(names.m_outputPath, CFile::modeRead));
        ConvertedFileReader reader(file);
        tvxE57FileSchema schema;
        // The schema comes before the records in the file and has to be read first.
        reader.ReadSchema(schema);
        EXPECT_EQ(schema.m_sourceFormat, "TVX PTX");
        std::vector<std::size_t> counts;
        tvxE57PointCloud cloud;
        while (reader.ReadRecord(cloud)) {
            counts.push_back(static_cast<std::size_t>(cloud.PointCount()));
        }
        return counts;
    }

    std::filesystem::path m_dir;
    tvxE57FileNames names;
    FakeConversionDisplay display;
};

TEST_F(PtxConversionTest, Outcomes) {
    const std::string scan = std::string(kIdentityHeader) + "1 2 3 0.5 10 20 30\n4 5 6 0.5\n";
    struct Case {
        const char* name;
        std::string ptx;
        std::vector<std::size_t> records;
        std::vector<std::string> messages;
        int answers;
    };
    // Each scan becomes a record of its own, so two scans of two points give {2, 2}. The host is
    // answered only for the file that was read to its end, even though the last case stores points
    // too.
    const Case cases[] = {
        {"two scans", scan + scan, {2, 2}, {"File has been successfully read"}, 1},
        {"empty file", "", {}, {"File read error"}, 0},
        {"not a PTX file", "hello world\n", {}, {"File read error"}, 0},
        // A five-value line breaks the second scan: what was read before it stays, the file fails.
        {"malformed line", scan + kIdentityHeader + "1 2 3 0.5\n1 2 3 4 5\n", {2, 1}, {"File read error"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display = FakeConversionDisplay{};
        ::testing::internal::CaptureStderr();
        Convert(c.ptx);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Records(), c.records);
        EXPECT_EQ(display.messages, c.messages);
        EXPECT_EQ(display.answers, c.answers);
    }
}

TEST_F(PtxConversionTest, ShowsScansCountersAndDoneTime) {
    const std::string scan = std::string(kIdentityHeader) + "1 2 3 0.5 0 0 0\n4 5 6 0.5\n";
    Convert(scan + scan);
    const std::vector<std::string> scanTexts = [&] {
        std::vector<std::string> out;
        for (const std::string& text : display.shown) {
            if (text.rfind("Scan:", 0) == 0) {
                out.push_back(text);
            }
        }
        return out;
    }();
    // Two scans give three texts because the reader announces a scan before it finds out that the
    // file has ended. The double space comes from the number being padded to two places.
    EXPECT_EQ(scanTexts, (std::vector<std::string>{"Scan:  1", "Scan:  2", "Scan:  3"}));
    EXPECT_EQ(display.texts[IDC_FILE_TEXT], "PTX file: " + names.m_sourcePath.str());
    // The counters run on across scans: the two identical scans add one valid and one invalid
    // point each, which makes 2, 2 and a total of 4.
    EXPECT_EQ(display.texts[IDC_VALID_TEXT], "               2");
    EXPECT_EQ(display.texts[IDC_INVALID_TEXT], "               2");
    EXPECT_EQ(display.texts[IDC_TOTAL_TEXT], "               4");
    EXPECT_EQ(display.progress, 100);
    EXPECT_NE(display.texts[IDC_ELAPSED_TEXT].find("seconds [DONE]"), std::string::npos);
}

TEST_F(PtxConversionTest, QuietOptionAndUnopenableSource) {
    // Options are numbered from 1 but stored from index 0. Quiet drops the success message, while
    // the host still gets its answer.
    names.m_options[tvxE57FileNames::kQuiet - 1] = 1;
    Convert(std::string(kIdentityHeader) + "1 2 3\n4 5 6\n");
    EXPECT_TRUE(display.messages.empty());
    EXPECT_EQ(display.answers, 1);

    display = FakeConversionDisplay{};
    names.m_sourcePath = (m_dir / "missing.ptx").string();
    PtxConversion conversion(display, names);
    conversion.ReadFile();
    // The list is compared as a whole, so a general read error added after this message would fail
    // the test.
    EXPECT_EQ(display.messages,
              std::vector<std::string>{"Unable to open PTX file: " + names.m_sourcePath.str()});
    // The output path is still that of the first conversion, so size 0 shows that the file was
    // emptied and that no schema was written, as Convert opens the source before it writes
    // anything.
    EXPECT_EQ(std::filesystem::file_size(names.m_outputPath.str()), 0u);
}

} // namespace
} // namespace tvx::test
