/*
 * Runs whole PTX texts through the reader and checks the converted file as well as the reader's
 * own state. The fixture's Convert writes a temporary file, copies counters, scan count and error
 * into members, then reads the file back into records and header fields for the tests to compare.
 * Covered are colour and intensity rules, matrix and pose, malformed files, huge point counts,
 * progress, cancelling and the split of a scan into records. Each test is set up for several
 * parallelism settings, as batching must not change the results.
 */
#include "ptx/PtxReader.h"
#include "pointcloud/convertedfile/ConvertedFileReader.h"
#include "ptx/FastLineScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tvx::test {
namespace {

namespace fs = std::filesystem;

struct Point {
    double x, y, z;
    int red, green, blue;
    friend bool operator==(const Point&, const Point&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Point& p) {
        return out << "(" << p.x << " " << p.y << " " << p.z << " / " << p.red << " " << p.green << " "
                   << p.blue << ")";
    }
};

// One record read back from the file. The tables expect colorMode 0 when its last line had three
// values, 1 for colour and 2 for intensity.
struct Record {
    LONG colorMode;
    std::vector<Point> points;
    friend bool operator==(const Record&, const Record&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Record& r) {
        out << "{mode " << r.colorMode << ":";
        for (const Point& p : r.points) {
            out << " " << p;
        }
        return out << "}";
    }
};

// total is columns times rows, summed over the scans, and read is the number of point lines tried.
// A try that fails counts as read but as neither valid nor invalid, so read can be one more than
// those two together.
struct Counts {
    std::int64_t total, valid, invalid, read;
    friend bool operator==(const Counts&, const Counts&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Counts& c) {
        return out << "total " << c.total << " valid " << c.valid << " invalid " << c.invalid << " read "
                   << c.read;
    }
};

// Header lines of a scan: counts, scanner position and axes, and the matrix rows.
std::string Header(const std::string& columns, const std::string& rows,
                   const std::string& matrix = "1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n") {
    return columns + "\n" + rows + "\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n" + matrix;
}

// Keeps the arguments of each callback in order, so a test sees how often and when the reader
// called. Progress returns cancel, and true asks the reader to stop.
class Observer : public PtxReadObserver {
public:
    void ScanStarting(std::int64_t scanNumber) override { scans.push_back(scanNumber); }
    bool Progress(double percentage, const PtxCounters& counters) override {
        percentages.push_back(percentage);
        valid.push_back(counters.valid);
        return cancel;
    }

    bool cancel = false;
    std::vector<std::int64_t> scans;
    std::vector<double> percentages;
    std::vector<std::int64_t> valid;
};

// A source that produces a head, a line repeated many times and a tail without holding them.
class RepeatedLineSource : public CFile {
public:
    RepeatedLineSource(std::string head, std::string line, std::int64_t repeat, std::string tail)
        : m_head(std::move(head)), m_line(std::move(line)), m_repeat(repeat), m_tail(std::move(tail)) {}

    // m_piece and m_offset are kept between calls, so a read may stop inside a line and the next
    // one goes on from there. The buffer is filled completely unless the tail ends first; after
    // that the result is 0.
    UINT Read(void* buffer, UINT count) override {
        auto* out = static_cast<char*>(buffer);
        UINT done = 0;
        while (done < count) {
            const std::string& piece = m_piece == 0 ? m_head : m_piece <= m_repeat ? m_line : m_tail;
            if (m_piece > m_repeat + 1) {
                break;
            }
            const std::size_t n = std::min<std::size_t>(count - done, piece.size() - m_offset);
            piece.copy(out + done, n, m_offset);
            done += static_cast<UINT>(n);
            m_offset += n;
            // An empty piece also gets here, with n equal to 0, so an empty tail does not loop for
            // ever.
            if (m_offset == piece.size()) {
                m_offset = 0;
                ++m_piece;
            }
        }
        return done;
    }
    ULONGLONG GetLength() const override {
        return m_head.size() + m_line.size() * static_cast<ULONGLONG>(m_repeat) + m_tail.size();
    }

private:
    std::string m_head, m_line;
    std::int64_t m_repeat;
    std::string m_tail;
    std::int64_t m_piece = 0; // 0: head, 1 to repeat: the line, then the tail
    std::size_t m_offset = 0;
};

// Each test runs with the lines converted on the reading thread, with workers taking batches of two
// lines (so that every case crosses batch boundaries) and with the program's parallelism.
struct NamedParallelism {
    const char* name;
    PtxParallelism parallelism;

    // googletest finds this function and prints the setting's name instead of the bytes of the
    // struct.
    friend void PrintTo(const NamedParallelism& value, std::ostream* out) { *out << value.name; }
};

class PtxReaderTest : public ::testing::TestWithParam<NamedParallelism> {
protected:
    void SetUp() override {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Names of parameterized tests hold a slash, as in PointLines/Default, which would add a
        // directory level to the path.
        std::replace(test.begin(), test.end(), '/', '-');
        // The process id keeps test processes that run side by side out of each other's directory.
        m_dir = fs::temp_directory_path() / ("tvx-ptx-" + std::to_string(::getpid()) + "-" + test);
        fs::create_directories(m_dir);
        m_path = (m_dir / "out.tvxE57").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Converts the text as the program does and reads the converted file back.
    PtxStatus Convert(std::string_view text, const PtxReadOptions& options = {},
                      Observer* observer = nullptr) {
        const auto* bytes = reinterpret_cast<const std::byte*>(text.data());
        CMemFile source(std::vector<std::byte>(bytes, bytes + text.size()));
        return Convert(source, options, observer);
    }

    // Leaves the results in members, since reader and writer are gone on return. The schema goes
    // in before the scans, because ReadBack expects it first, and the writer is closed before the
    // same path is opened for reading. Reading back also happens after a failure or a cancel; this
    // is how the tests see which points of a broken scan were kept.
    PtxStatus Convert(CFile& source, const PtxReadOptions& options = {}, Observer* observer = nullptr) {
        PtxLineReader lines(source);
        PtxReader reader(lines, options, observer, FastLineScanner::Instance(), GetParam().parallelism);
        ConvertedFileWriter writer;
        // EXPECT and not ASSERT, because googletest's ASSERT can be used only in functions
        // returning void.
        EXPECT_TRUE(writer.Create(m_path.c_str()));
        PtxReader::WriteSchema(writer);
        const PtxStatus status = reader.ReadScans(writer);
        writer.Close();
        const PtxCounters& c = reader.Counters();
        m_counts = {c.total, c.valid, c.invalid, c.read};
        m_scans = reader.Scans();
        m_error = reader.Error();
        ReadBack();
        return status;
    }

    // Clears the previous result first, as the table tests convert many times within one test. A
    // failing ASSERT in here leaves only this function; Convert still returns its status.
    void ReadBack() {
        m_records.clear();
        m_headers.clear();
        CFile file;
        ASSERT_TRUE(file.Open(m_path.c_str(), CFile::modeRead));
        ConvertedFileReader reader(file);
        tvxE57FileSchema schema;
        reader.ReadSchema(schema);
        EXPECT_EQ(schema.m_sourceFormat, "TVX PTX");
        EXPECT_EQ(schema.m_sourceMajorVersion, 0);
        EXPECT_EQ(schema.m_sourceMinorVersion, 0);
        tvxE57PointCloud cloud;
        while (reader.ReadRecord(cloud)) {
            // A record must have exactly one header, while its points may lie in several blocks,
            // which are joined here in file order.
            ASSERT_EQ(cloud.Headers().size(), 1u);
            const tvxE57DataHeader& header = *cloud.Headers()[0];
            Record record{header.m_colorMode, {}};
            for (const auto& block : cloud.Blocks()) {
                for (LONG i = 0; i < block->Count(); ++i) {
                    const tvxE57Point& p = block->m_points[i];
                    EXPECT_EQ(p.tag, 0x11);
                    record.points.push_back({p.x, p.y, p.z, p.red, p.green, p.blue});
                }
            }
            m_records.push_back(std::move(record));
            // Copied out, because cloud is filled again by the next ReadRecord.
            m_headers.push_back({header.m_indexBounds, header.m_pose, header.m_option});
        }
    }

    struct HeaderFields {
        tvxE57IndexBounds bounds;
        tvxE57Pose pose;
        LONG option;
    };

    fs::path m_dir;
    std::string m_path;
    Counts m_counts{};
    std::int64_t m_scans = 0;
    std::string m_error;
    std::vector<Record> m_records;
    std::vector<HeaderFields> m_headers;
};

// Intensity is limited to 0..1, multiplied by 255 and cut to an integer: 0.25 gives 63.75 and so
// 63; with the square root it becomes 0.5, then 127.5 and so 127. NaN becomes 0. INT_MIN as a
// colour has no absolute value in an int, yet must come out as 255.
TEST_P(PtxReaderTest, PointLines) {
    struct Case {
        const char* name;
        std::string text;
        PtxReadOptions options;
        std::vector<Record> records;
        Counts counts;
        std::int64_t scans = 1;
    };
    PtxReadOptions squareRoot;
    squareRoot.squareRootIntensity = true;
    PtxReadOptions preferIntensity;
    preferIntensity.preferIntensity = true;
    // A scan without a stored point writes no record but still counts as a scan. A black colour
    // makes its line invalid even with preferIntensity, where the intensity of 0.5 would have been
    // kept. A header whose first line is blank or does not convert ends the file without an error
    // and is not counted as a scan.
    const Case cases[] = {
        {"position only: white",
         Header("1", "2") + "1 2 3\n-1 -2 -3\n",
         {},
         {{0, {{1, 2, 3, 255, 255, 255}, {-1, -2, -3, 255, 255, 255}}}},
         {2, 2, 0, 2}},
        {"two scans",
         Header("1", "1") + "1 2 3\n" + Header("2", "1") + "4 5 6 1\n7 8 9 0\n",
         {},
         {{0, {{1, 2, 3, 255, 255, 255}}}, {2, {{4, 5, 6, 255, 255, 255}, {7, 8, 9, 0, 0, 0}}}},
         {3, 3, 0, 3},
         2},
        {"colour: absolute value, at most 255",
         Header("1", "1") + "1 2 3 0.5 300 -20 5\n",
         {},
         {{1, {{1, 2, 3, 255, 20, 5}}}},
         {1, 1, 0, 1}},
        {"colour: INT_MIN",
         Header("1", "1") + "0 0 0 0 -2147483648 1 0\n",
         {},
         {{1, {{0, 0, 0, 255, 1, 0}}}},
         {1, 1, 0, 1}},
        {"intensity limited to 0..1",
         Header("1", "4") + "0 0 0 1.5\n0 0 0 -0.2\n0 0 0 0.25\n0 0 0 nan\n",
         {},
         {{2, {{0, 0, 0, 255, 255, 255}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 63, 63, 63}, {0, 0, 0, 0, 0, 0}}}},
         {4, 4, 0, 4}},
        {"intensity with the square root",
         Header("1", "2") + "0 0 0 0.25\n0 0 0 -nan\n",
         squareRoot,
         {{2, {{0, 0, 0, 127, 127, 127}, {0, 0, 0, 0, 0, 0}}}},
         {2, 2, 0, 2}},
        {"colour and intensity: option 3 keeps intensity",
         Header("1", "1") + "0 0 0 0.5 10 20 30\n",
         preferIntensity,
         {{2, {{0, 0, 0, 127, 127, 127}}}},
         {1, 1, 0, 1}},
        {"colour 0 0 0 is invalid",
         Header("3", "1") + "1 1 1 0.5 0 0 0\n2 2 2 0.5 0 0 1\n3 3 3 0.5 0 0 0\n",
         {},
         {{1, {{2, 2, 2, 0, 0, 1}}}},
         {3, 1, 2, 3}},
        {"colour 0 0 0 is invalid with option 3 too",
         Header("1", "1") + "1 1 1 0.5 0 0 0\n",
         preferIntensity,
         {},
         {1, 0, 1, 1}},
        {"colour mode of the last line",
         Header("1", "2") + "1 1 1 0.5 1 2 3\n2 2 2\n",
         {},
         {{0, {{1, 1, 1, 1, 2, 3}, {2, 2, 2, 255, 255, 255}}}},
         {2, 2, 0, 2}},
        {"matrix row 4 moves the points",
         Header("1", "1", "1 0 0\n0 1 0\n0 0 1\n1 2 3\n") + "1 1 1\n",
         {},
         {{0, {{2, 3, 4, 255, 255, 255}}}},
         {1, 1, 0, 1}},
        // The matrix rows go into the columns of r: rows (0 1 0), (-1 0 0) rotate x onto y.
        {"matrix rotation, fourth values not read",
         Header("1", "2", "0 1 0 9\n-1 0 0 9\n0 0 1 9\n10 20 30 1\n") + "1 0 0\n0 1 0\n",
         {},
         {{0, {{10, 21, 30, 255, 255, 255}, {9, 20, 30, 255, 255, 255}}}},
         {2, 2, 0, 2}},
        {"a line longer than a batch's text",
         Header("1", "3") + "1 1 1\n" + std::string(300000, ' ') + "2 2 2\n3 3 3\n",
         {},
         {{0, {{1, 1, 1, 255, 255, 255}, {2, 2, 2, 255, 255, 255}, {3, 3, 3, 255, 255, 255}}}},
         {3, 3, 0, 3}},
        {"no points", Header("0", "5"), {}, {}, {0, 0, 0, 0}},
        {"trailing blank lines end the file",
         Header("1", "1") + "1 2 3\n\n\r\n  \n",
         {},
         {{0, {{1, 2, 3, 255, 255, 255}}}},
         {1, 1, 0, 1}},
        {"a first header line that does not convert ends the file",
         Header("1", "1") + "1 2 3\nend\n1\n",
         {},
         {{0, {{1, 2, 3, 255, 255, 255}}}},
         {1, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Convert(c.text, c.options), PtxStatus::kOk) << m_error;
        EXPECT_EQ(m_records, c.records);
        EXPECT_EQ(m_counts, c.counts);
        EXPECT_EQ(m_scans, c.scans);
    }
}

TEST_P(PtxReaderTest, ScanHeader) {
    PtxReadOptions options;
    options.headerOption = 7;
    // Scanner at (10, 20, 30) with its axes rotated 90 degrees about z: x axis (0 1 0), y axis
    // (-1 0 0); the quaternion is (cos 45°, 0, 0, sin 45°).
    const std::string points = "0 0 0\n1 1 1\n2 2 2\n3 3 3\n4 4 4\n5 5 5\n";
    ASSERT_EQ(Convert("3\n2\n10 20 30\n0 1 0\n-1 0 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n" + points,
                      options),
              PtxStatus::kOk);
    ASSERT_EQ(m_headers.size(), 1u);
    const HeaderFields& h = m_headers[0];
    EXPECT_EQ(h.bounds.columnMaximum, 3);
    EXPECT_EQ(h.bounds.rowMaximum, 2);
    EXPECT_EQ(h.bounds.columnMinimum, 0);
    EXPECT_EQ(h.bounds.rowMinimum, 0);
    EXPECT_NEAR(h.pose.rotation.w, std::sqrt(0.5), 1e-15);
    EXPECT_EQ(h.pose.rotation.x, 0);
    EXPECT_EQ(h.pose.rotation.y, 0);
    EXPECT_NEAR(h.pose.rotation.z, std::sqrt(0.5), 1e-15);
    EXPECT_EQ(h.pose.translationX, 10);
    EXPECT_EQ(h.pose.translationY, 20);
    EXPECT_EQ(h.pose.translationZ, 30);
    EXPECT_EQ(h.option, 7);
    // The pose does not move the points: the matrix is the identity.
    EXPECT_EQ(m_records.at(0).points.at(5), (Point{5, 5, 5, 255, 255, 255}));
}

// A malformed file fails; the points of the broken scan read before the bad line stay in the file.
TEST_P(PtxReaderTest, MalformedFile) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Record> records;
        Counts counts;
        std::string error;
    };
    const std::string scan1 = Header("1", "1") + "1 1 1\n";
    // The counts show how far each file got. In the first case total is 1 + 3 and read is 1 + 2,
    // the five-value line included. Meeting the end of the file inside a scan is also one try:
    // read is 4 with 3 valid points. A header that fails adds nothing to total. The largest count
    // is (2^31 - 1) squared, 4611686014132420609, which fits in 64 bits.
    const Case cases[] = {
        {"five-value point line",
         scan1 + Header("1", "3") + "2 2 2\n3 3 3 0.5 7\n4 4 4\n",
         {{0, {{1, 1, 1, 255, 255, 255}}}, {0, {{2, 2, 2, 255, 255, 255}}}},
         {4, 2, 0, 3},
         "line 23: expected 3, 4 or 7 numbers, found 5"},
        {"blank point line",
         Header("1", "2") + "2 2 2\n\n",
         {{0, {{2, 2, 2, 255, 255, 255}}}},
         {2, 1, 0, 2},
         "line 12: expected 3, 4 or 7 numbers, found 0"},
        {"end of file inside a scan",
         scan1 + Header("2", "2") + "2 2 2\n3 3 3\n",
         {{0, {{1, 1, 1, 255, 255, 255}}}, {0, {{2, 2, 2, 255, 255, 255}, {3, 3, 3, 255, 255, 255}}}},
         {5, 3, 0, 4},
         "line 24: end of file after 2 of 4 points of scan 2"},
        {"header line 2 missing",
         scan1 + "5\n",
         {{0, {{1, 1, 1, 255, 255, 255}}}},
         {1, 1, 0, 1},
         "line 13: end of file, expected the row count"},
        {"empty file", "", {}, {0, 0, 0, 0}, "empty file, expected a scan header"},
        {"not a PTX file",
         "hello world\n",
         {},
         {0, 0, 0, 0},
         "line 1: expected the column count, an integer"},
        {"header line 2 not converting",
         "5\nx\n",
         {},
         {0, 0, 0, 0},
         "line 2: expected the row count, an integer"},
        {"header line 5 with two values",
         "1\n1\n0 0 0\n1 0 0\n0 1\n",
         {},
         {0, 0, 0, 0},
         "line 5: expected the scanner y axis, 3 numbers, found 2"},
        {"header line 10 blank",
         "1\n1\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0\n0 1 0\n0 0 1\n\n1 2 3\n",
         {},
         {0, 0, 0, 0},
         "line 10: expected the matrix row 4, 3 numbers, found 0"},
        {"negative column count",
         scan1 + Header("-1", "1") + "2 2 2\n",
         {{0, {{1, 1, 1, 255, 255, 255}}}},
         {1, 1, 0, 1},
         "line 12: negative column count -1"},
        {"negative row count",
         Header("2", "-2147483648") + "2 2 2\n",
         {},
         {0, 0, 0, 0},
         "line 2: negative row count -2147483648"},
        // Three scans of -2^31 x (2^31 - 1) points, none read, took the total below its range.
        {"three hugely negative scans",
         Header("-2147483648", "2147483647") + Header("-2147483648", "2147483647") +
             Header("-2147483648", "2147483647"),
         {},
         {0, 0, 0, 0},
         "line 1: negative column count -2147483648"},
        {"largest counts",
         Header("2147483647", "2147483647") + "1 1 1\n",
         {{0, {{1, 1, 1, 255, 255, 255}}}},
         {4611686014132420609, 1, 0, 2},
         "line 12: end of file after 1 of 4611686014132420609 points of scan 1"},
        // 65536 × 65536 is 2^32: in 32 bits it would be 0 and the points would be read as a header.
        {"point count beyond 32 bits",
         Header("65536", "65536") + "1 1 1\n2 2 2\n",
         {{0, {{1, 1, 1, 255, 255, 255}, {2, 2, 2, 255, 255, 255}}}},
         {4294967296, 2, 0, 3},
         "line 13: end of file after 2 of 4294967296 points of scan 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Convert(c.text), PtxStatus::kFailed);
        EXPECT_EQ(m_error, c.error);
        EXPECT_EQ(m_records, c.records);
        EXPECT_EQ(m_counts, c.counts);
    }
}

// Scan headers given straight to the point reader: counts no file can reach once negative counts
// fail, and totals beyond 64 bits.
TEST_P(PtxReaderTest, PointCountsOfHandMadeHeaders) {
    // The headers go straight to ReadScanPoints, so it has to check the counts itself. -2 times -3
    // would give a plausible 6 points; a test of the product alone would let that through.
    struct Case {
        const char* name;
        std::vector<std::pair<LONG, LONG>> scans; // columns and rows
        std::int64_t total;
        std::string error;
    };
    constexpr LONG kMax = 2147483647;
    // Two scans of (2^31 - 1)^2 points sum to 9223372028264841218, below the 64-bit limit of
    // 9223372036854775807. A third would pass it, so it is refused and the total stays at the sum
    // of two.
    const Case cases[] = {
        {"negative column count", {{-1, 5}}, 0, "scan 1: negative column or row count"},
        {"two negative counts", {{-2, -3}}, 0, "scan 1: negative column or row count"},
        {"two largest scans fit",
         {{kMax, kMax}, {kMax, kMax}},
         9223372028264841218,
         "line 1: end of file after 0 of 4611686014132420609 points of scan 1"},
        {"the third overflows",
         {{kMax, kMax}, {kMax, kMax}, {kMax, kMax}},
         9223372028264841218,
         "scan 1: 4611686014132420609 points, more than a 64-bit total of all scans holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty, so a scan whose counts are accepted fails at its first point, after its count has
        // gone into the total.
        CMemFile source;
        PtxLineReader lines(source);
        PtxReader reader(lines, {}, nullptr, FastLineScanner::Instance(), GetParam().parallelism);
        ConvertedFileWriter writer;
        ASSERT_TRUE(writer.Create(m_path.c_str()));
        // One reader takes all headers of a case, so the total grows across failed scans and Error
        // holds the latest message. It says scan 1 even for the third header, as these calls do
        // not advance the scan number.
        for (const auto& [columns, rows] : c.scans) {
            ScanRecordWriter scan(writer, std::make_unique<tvxE57DataHeader>());
            scan.Header().m_indexBounds.columnMaximum = columns;
            scan.Header().m_indexBounds.rowMaximum = rows;
            ScanTransform transform;
            EXPECT_EQ(reader.ReadScanPoints(scan.Header(), transform, scan), PtxStatus::kFailed);
            scan.Finish();
        }
        writer.Close();
        EXPECT_EQ(reader.Counters().total, c.total);
        EXPECT_EQ(reader.Error(), c.error);
    }
}

// 120,000 stored points give two calls, at 50,000 and 100,000, and none at the scan's end.
TEST_P(PtxReaderTest, ProgressEvery50000StoredPoints) {
    // One invalid line first: it is read but neither stored nor counted for progress.
    const std::string header = Header("1", "120001");
    std::string text = header + "9 9 9 0.5 0 0 0\n";
    for (int i = 0; i < 120000; ++i) {
        text += "1 2 3\n";
    }
    Observer observer;
    EXPECT_EQ(Convert(text, {}, &observer), PtxStatus::kOk);
    // ScanStarting is called with 2 although the file holds one scan.
    EXPECT_EQ(observer.scans, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(observer.valid, (std::vector<std::int64_t>{50000, 100000}));
    const double length = static_cast<double>(text.size());
    // The percentage comes from the position just after the last point counted, not from how far
    // lines were read ahead in batches: the header, 16 bytes of black line and 6 bytes for each of
    // 50,000 points.
    const double first = static_cast<double>(header.size() + 16 + 50000 * 6);
    ASSERT_EQ(observer.percentages.size(), 2u);
    EXPECT_EQ(observer.percentages[0], first * 100.0 / length);
    EXPECT_EQ(observer.percentages[1], (first + 50000 * 6) * 100.0 / length);
    EXPECT_EQ(m_counts, (Counts{120001, 120000, 1, 120001}));
}

TEST_P(PtxReaderTest, CancelAtTheProgressCheck) {
    // The first scan's single point shows that the interval is counted within a scan: the check
    // comes after 50,000 points of the second scan, when 50,001 are valid in all.
    std::string text = Header("1", "1") + "0 0 0\n" + Header("1", "120000");
    for (int i = 0; i < 120000; ++i) {
        text += "1 2 3\n";
    }
    Observer observer;
    observer.cancel = true;
    EXPECT_EQ(Convert(text, {}, &observer), PtxStatus::kCancelled);
    EXPECT_EQ(observer.scans, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(observer.valid, std::vector<std::int64_t>{50001});
    // The cancelled scan's points are written as at its end; reading stops there.
    ASSERT_EQ(m_records.size(), 2u);
    EXPECT_EQ(m_records[1].points.size(), 50000u);
    EXPECT_EQ(m_scans, 2);
    // Lines taken ahead in batches do not count: read stops at 50,001, while total keeps the full
    // size of both scans.
    EXPECT_EQ(m_counts, (Counts{120001, 50001, 0, 50001}));
}

// The intermediate write fires when the lines read reach or pass 10,000,000, also when the line on
// the boundary is a skipped one: 10,000,000 black lines, then two points. An equality test would
// miss the boundary and write both points in one record at the scan's end.
TEST_P(PtxReaderTest, IntermediateWriteAfterSkippedLinesOnTheBoundary) {
    // Of the settings below, TwoLineBatches is skipped with its 2 lines a batch, and ReadingThread
    // runs with 2048.
    if (GetParam().parallelism.linesPerBatch < 1000) {
        GTEST_SKIP() << "ten million lines in batches of two: too slow for the sanitized build";
    }
    // The repeated line has 14 bytes, so the source stands for about 140 MB without holding them.
    RepeatedLineSource source(Header("1", "10000002"), "0 0 0 0 0 0 0\n", 10'000'000, "1 1 1\n2 2 2\n");
    EXPECT_EQ(Convert(source), PtxStatus::kOk) << m_error;
    EXPECT_EQ(m_records,
              (std::vector<Record>{{0, {{1, 1, 1, 255, 255, 255}}}, {0, {{2, 2, 2, 255, 255, 255}}}}));
    EXPECT_EQ(m_counts, (Counts{10'000'002, 2, 10'000'000, 10'000'002}));
}

// The numbers are the worker count and the lines in a batch. googletest puts the lambda's result
// into the test name, so each name must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Parallelism, PtxReaderTest,
                         ::testing::Values(NamedParallelism{"ReadingThread", {0, 2048}},
                                           NamedParallelism{"TwoLineBatches", {3, 2}},
                                           NamedParallelism{"Default", {}}),
                         [](const auto& run) { return std::string(run.param.name); });

} // namespace
} // namespace tvx::test
