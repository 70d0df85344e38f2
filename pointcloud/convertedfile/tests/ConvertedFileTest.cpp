#include "pointcloud/convertedfile/ConvertedFileReader.h"
#include "pointcloud/convertedfile/ConvertedFileWriter.h"
#include "pointcloud/convertedfile/ScanRecordWriter.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace tvx::test {
namespace {

namespace fs = std::filesystem;

class ConvertedFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("tvx-converted-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        m_path = (m_dir / "out.tvxE57").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    Bytes FileBytes() const {
        std::ifstream in(m_path, std::ios::binary);
        std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return Ascii(s);
    }

    static std::unique_ptr<tvxE57DataHeader> Header(LONG scanIndex) {
        auto header = std::make_unique<tvxE57DataHeader>();
        header->m_scanIndex = scanIndex;
        return header;
    }

    // Creates the file and writes a default schema.
    bool Begin(ConvertedFileWriter& writer) const {
        if (!writer.Create(m_path.c_str())) {
            return false;
        }
        tvxE57FileSchema schema;
        writer.WriteSchema(schema);
        return true;
    }

    // Writes one scan: `stored[i]` points are stored in reading unit i, which reports `read[i]`.
    void WriteScan(ConvertedFileWriter& writer, const std::vector<std::pair<int, std::int64_t>>& units) {
        ScanRecordWriter scan(writer, Header(0));
        for (const auto& [stored, read] : units) {
            for (int i = 0; i < stored; ++i) {
                scan.NewPoint()->x = i;
            }
            scan.PointsRead(read);
        }
        scan.Finish();
    }

    // The stored point count of each record, read back from the file.
    std::vector<std::int64_t> RecordPointCounts() {
        CFile file;
        EXPECT_TRUE(file.Open(m_path.c_str(), CFile::modeRead));
        ConvertedFileReader reader(file);
        tvxE57FileSchema schema;
        reader.ReadSchema(schema);
        EXPECT_EQ(schema.m_formatName, "TVX E57 Binary Converted Format");
        std::vector<std::int64_t> counts;
        tvxE57PointCloud cloud;
        while (reader.ReadRecord(cloud)) {
            EXPECT_EQ(cloud.Headers().size(), 1u);
            counts.push_back(cloud.PointCount());
        }
        return counts;
    }

    fs::path m_dir;
    std::string m_path;
};

TEST_F(ConvertedFile, BeginsWithTheSchema) {
    ConvertedFileWriter writer;
    ASSERT_TRUE(writer.Create(m_path.c_str()));
    tvxE57FileSchema schema;
    schema.m_sourceFormat = "TVX PTX";
    writer.WriteSchema(schema);
    writer.Close();
    const Bytes expected = B({0x00, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x1F}) +
                           Utf16le(u"TVX E57 Binary Converted Format") + B({0xFF, 0xFE, 0xFF, 0x07}) +
                           Utf16le(u"TVX PTX") + B({0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(FileBytes(), expected);
    EXPECT_TRUE(RecordPointCounts().empty()); // a source without scans: the schema only
}

TEST_F(ConvertedFile, RecordsPerScan) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::int64_t>> units; // points stored, points read
        std::vector<std::int64_t> records;
    };
    const Case cases[] = {
        {"no stored point, no record", {{0, 5000}, {0, 3}}, {}},
        {"exactly one block", {{50000, 50000}}, {50000}},
        {"one point into a second block", {{50000, 50000}, {1, 1}}, {50001}},
        // 2.5 x 10,000,000 read: two intermediate records and one at the end; the second
        // intermediate write finds no stored point and writes the header alone.
        {"intermediate writes", {{2, 9'999'999}, {1, 1}, {0, 10'000'000}, {4, 5'000'000}}, {3, 0, 4}},
        {"intermediate record, then nothing", {{0, 10'000'003}}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConvertedFileWriter writer;
        ASSERT_TRUE(Begin(writer));
        WriteScan(writer, c.units);
        writer.Close();
        EXPECT_EQ(RecordPointCounts(), c.records);
    }
}

// Scans written through ScanRecordWriter give exactly the bytes of the schema followed by each
// record's own Serialize output: blocks streamed to the file and the lead rewritten with the final
// block count must not differ from a record stored whole.
TEST_F(ConvertedFile, StreamedRecordsAreTheRecordClassesBytes) {
    struct Scan {
        LONG index;
        std::vector<std::pair<int, std::int64_t>> units; // points stored, points read
    };
    const std::vector<Scan> scans = {
        {0, {{120'001, 120'001}}},                                // three blocks, the last with one point
        {1, {}},                                                  // empty: no record
        {2, {{50'000, 9'999'999}, {7, 7}, {50'003, 10'000'000}}}, // crosses the intermediate write twice
        {3, {{1, 1}}},
    };
    ConvertedFileWriter writer;
    ASSERT_TRUE(Begin(writer));
    CMemFile expectedFile;
    CArchive expected(&expectedFile, CArchive::store);
    tvxE57FileSchema().Serialize(expected);
    for (const Scan& scan : scans) {
        ScanRecordWriter records(writer, Header(scan.index));
        records.Header().m_colorMode = 0;
        tvxE57PointCloud whole;
        whole.AddHeader(Header(scan.index));
        std::int64_t read = 0;
        int next = 0;
        for (const auto& [stored, count] : scan.units) {
            for (int i = 0; i < stored; ++i, ++next) {
                const tvxE57Point point{next * 0.5, -next * 1.0,     1e9 + next, 0x11,
                                        BYTE(next), BYTE(next >> 8), 7};
                *records.NewPoint() = point;
                *whole.NewPointRecord() = point;
            }
            // The header may change while its record is being written (the colour mode of a PTX scan).
            records.Header().m_colorMode = next % 3;
            whole.Headers().front()->m_colorMode = next % 3;
            records.PointsRead(count);
            read += count;
            if (read >= ScanRecordWriter::kIntermediateWritePoints) {
                whole.Serialize(expected);
                whole.RemoveBlocks();
                read = 0;
            }
        }
        records.Finish();
        if (whole.PointCount() != 0) {
            whole.Serialize(expected);
        }
    }
    writer.Close();
    expected.Close();
    EXPECT_EQ(FileBytes(), expectedFile.Bytes());
    EXPECT_EQ(RecordPointCounts(), (std::vector<std::int64_t>{120'001, 50'007, 50'003, 1}));
}

// A scan abandoned without Finish (a read error) leaves only the records completed before it,
// whether the writer is closed or destroyed afterwards, and whatever of the record already
// reached the file.
TEST_F(ConvertedFile, AnAbandonedScanLeavesOnlyCompleteRecords) {
    const auto writeAndAbandon = [&](ConvertedFileWriter& writer) {
        ASSERT_TRUE(Begin(writer));
        WriteScan(writer, {{2, 2}});
        ScanRecordWriter abandoned(writer, Header(1));
        for (int i = 0; i < 3 * tvxE57PointBlock::kCapacity + 5; ++i) {
            abandoned.NewPoint()->x = i;
        }
        abandoned.PointsRead(ScanRecordWriter::kIntermediateWritePoints); // one complete record
        for (int i = 0; i < tvxE57PointBlock::kCapacity + 1; ++i) {
            abandoned.NewPoint()->x = i; // a full block already in the file
        }
    };
    const std::vector<std::int64_t> complete{2, 3 * tvxE57PointBlock::kCapacity + 5};
    {
        ConvertedFileWriter writer;
        writeAndAbandon(writer);
        writer.Close();
    }
    EXPECT_EQ(RecordPointCounts(), complete);
    {
        ConvertedFileWriter writer;
        writeAndAbandon(writer);
    }
    EXPECT_EQ(RecordPointCounts(), complete);
}

// A pipe cannot seek: its records are gathered in memory and written whole, byte for byte as in a
// file.
TEST_F(ConvertedFile, AnUnseekableOutputGetsTheSameBytes) {
    const std::vector<std::pair<int, std::int64_t>> units = {{120'001, 9'999'999}, {3, 3}, {7, 7}};
    {
        ConvertedFileWriter writer;
        ASSERT_TRUE(Begin(writer));
        WriteScan(writer, units);
        writer.Close();
    }
    const Bytes expected = FileBytes();
    m_path = (m_dir / "pipe").string();
    ASSERT_EQ(::mkfifo(m_path.c_str(), 0600), 0);
    Bytes received;
    std::thread reader([&] {
        std::ifstream in(m_path, std::ios::binary);
        for (char c; in.get(c);) {
            received.push_back(static_cast<std::byte>(c));
        }
    });
    {
        ConvertedFileWriter writer;
        EXPECT_TRUE(Begin(writer)); // opening the pipe for writing also lets the reader's open return
        WriteScan(writer, units);
        writer.Close();
    }
    reader.join();
    EXPECT_EQ(received, expected);
}

TEST_F(ConvertedFile, EachRecordIsOnDiskWhenWritten) {
    ConvertedFileWriter writer;
    ASSERT_TRUE(Begin(writer));
    WriteScan(writer, {{3, 3}});
    const std::size_t schemaSize = 4 + 4 + 62 + 4 + 4 + 4;
    const std::size_t recordSize =
        1 + 4 + 4 + Store([](CArchive& ar) { tvxE57DataHeader().Serialize(ar); }).size() + 1 + 4 + 3 * 28;
    EXPECT_EQ(FileBytes().size(), schemaSize + recordSize); // before Close
    writer.Close();
}

TEST_F(ConvertedFile, CreateFailureWritesNothingAndSaysWhy) {
    ConvertedFileWriter writer;
    const std::string path = (m_dir / "missing" / "out.tvxE57").string();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(writer.Create(path.c_str()));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path), std::string::npos);
    EXPECT_NE(said.find("No such file or directory"), std::string::npos);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ConvertedFile, EveryTruncationIsRefusedOrEndsAtARecordBoundary) {
    ConvertedFileWriter writer;
    ASSERT_TRUE(Begin(writer));
    WriteScan(writer, {{2, 2}});
    WriteScan(writer, {{1, 1}});
    writer.Close();
    const Bytes whole = FileBytes();
    int complete = 0;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        CMemFile file(Bytes(whole.begin(), whole.begin() + length));
        ConvertedFileReader reader(file);
        try {
            tvxE57FileSchema s;
            reader.ReadSchema(s);
            tvxE57PointCloud cloud;
            while (reader.ReadRecord(cloud)) {
            }
            ++complete; // the prefix ends exactly after the schema or after the first record
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
    }
    EXPECT_EQ(complete, 2);
}

} // namespace
} // namespace tvx::test
