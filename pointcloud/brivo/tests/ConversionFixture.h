// Runs an E57 conversion in-process on a fixture file and reads back what it wrote.
#pragma once

#include "platform/e57/testing/E57TestWriter.h"
#include "pointcloud/brivo/E57Conversion.h"
#include "pointcloud/conversion/testing/FakeConversionDisplay.h"
#include "pointcloud/convertedfile/ConvertedFileReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace tvx::test {

using FakeDisplay = FakeConversionDisplay;

// One scan record as read back, with the points of its blocks joined in file order.
struct Record {
    tvxE57DataHeader header;
    std::vector<tvxE57Point> points;
    // Counted before joining, so a record without blocks can be recognised.
    std::size_t blocks = 0;
};

struct Converted {
    tvxE57FileSchema schema;
    std::vector<Record> records;
    // Separates an output that could not be opened from one that holds a schema but no records.
    bool fileWritten = false;
};

class ConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests running in parallel out of each other's
        // folders.
        m_dir = std::filesystem::temp_directory_path() /
                ("tvx-brivo-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        names.m_sourcePath = (m_dir / "source.e57").string();
        names.m_outputPath = (m_dir / "out.tvxE57").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Writes the fixture as the source file and converts it.
    void ConvertSpec(const e57::testing::FileSpec& spec) {
        e57::testing::writeE57File(names.m_sourcePath.str(), spec);
        Convert();
    }

    // Converts whatever is at the source path, so a test can prepare a damaged file itself. The
    // display keeps collecting over several calls; tests that loop over cases reset it before each
    // one.
    void Convert() {
        E57Conversion conversion(display, names);
        conversion.ReadFile();
        counters = conversion.Counters();
    }

    Converted ReadBack() const {
        Converted out;
        CFile file;
        if (!file.Open(names.m_outputPath, CFile::modeRead)) {
            return out;
        }
        out.fileWritten = true;
        ConvertedFileReader reader(file);
        reader.ReadSchema(out.schema);
        // One cloud serves all records, so its contents are copied into a Record before the next
        // read.
        tvxE57PointCloud cloud;
        while (reader.ReadRecord(cloud)) {
            Record record;
            // With no header, at() throws and the test fails instead of reading past the end.
            record.header = *cloud.Headers().at(0);
            record.blocks = cloud.Blocks().size();
            for (const auto& block : cloud.Blocks()) {
                record.points.insert(record.points.end(), block->m_points.begin(), block->m_points.end());
            }
            out.records.push_back(std::move(record));
        }
        return out;
    }

    std::filesystem::path m_dir;
    tvxE57FileNames names;
    FakeDisplay display;
    ConversionCounters counters;
};

} // namespace tvx::test
