/*
 * Checks the text form of a projection: a C: record with the pose, then an L: or E: record for a
 * primitive, with comma-separated numbers and a hexadecimal colour. Build appends these records to
 * the file it is given, and Load reads them back and builds each group of primitives with the pose
 * before it. FormatNumber and Parse are the two ends of that path and are also tested alone. The
 * trajectories mostly use the default mode, in which a line is its two end points, each doubled.
 */
#include "platform/win32/LastError.h"
#include "projector/projection/CProjection.h"
#include "projector/trajectory/TrajectoryTextFile.h"
#include "projector/trajectory/testing/LinearTransform.h"
#include "projector/trajectory/tests/TrajectoryTestSupport.h"
#include "testing/TempFolder.h"

#include <clocale>
#include <fstream>
#include <iterator>

namespace Quorix::Device::Projector {
namespace {

using tvx::test::TempFolder;

using Geometry::CRotation3D;
using Geometry::CVector3D;
using Testing::LinearTransform;

// Binary mode keeps the carriage returns that the expected texts contain. A file that cannot be
// opened reads as an empty string.
std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Replaces what the file held before. The temporary stream is closed at the end of the statement,
// so the text is on file before Load opens it.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Six significant digits are kept, as with %g: 100000 is written in full, 1000000 turns into
// 1e+06, and 3.14159265 loses its last digits.
TEST(TextFileTest, NumbersAreWrittenAsPrintfWritesThem) {
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{0.0, "0"}, Case{-0.0, "-0"}, Case{0.5, "0.5"}, Case{-2000.0, "-2000"},
                          Case{123456789.0, "1.23457e+08"}, Case{1e-5, "1e-05"}, Case{1e100, "1e+100"},
                          Case{3.14159265, "3.14159"}, Case{100000.0, "100000"}, Case{1000000.0, "1e+06"}}) {
        EXPECT_EQ(TrajectoryTextFile::FormatNumber(c.value), c.text);
    }
}

// Commas separate the fields, so a decimal comma would split 0.5 into two numbers. Writing and
// parsing both have to ignore the locale of the process.
TEST(TextFileTest, NumbersKeepTheirPointInACommaLocale) {
    if (std::setlocale(LC_ALL, "fr_FR.iso88591") == nullptr &&
        std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    const std::string written = TrajectoryTextFile::FormatNumber(0.25);
    TrajectoryTextFile::Record record;
    const bool parsed = TrajectoryTextFile::Parse("C:0.5,1.5,2,3,4,5", record);
    // The locale belongs to the whole process, so it is set back before the checks; otherwise the
    // tests that follow would run with a decimal comma.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(written, "0.25");
    EXPECT_TRUE(parsed);
    EXPECT_EQ(record.values[0], 0.5);
}

TEST(TextFileTest, BuildAppendsPoseAndPrimitiveRecords) {
    TempFolder folder;
    const std::string path = folder.path("t.txt");
    LinearTransform transform;
    transform.SetPose(CRotation3D(0.5, 0, 0), CVector3D(10, -20.25, -2000));
    CProjection projection;
    projection.AddLine(1.5, 2, 0, 100, 200.25, 0, 0x0FFF0000);
    projection.AddEllipse(150, 250, 0, 10, 5, 3, 1.5, 0x0F00FF00, nullptr);
    const TrajectoryPtr trajectory = NewTrajectory();
    EXPECT_TRUE(trajectory->Build(&projection, transform, Wide(path).c_str()));
    const std::string pose = "C:0.5,0,0,10,-20.25,-2000\r\n";
    const std::string records = "L:1.5,2,0,100,200.25,0,0FFF0000\r\n"
                                "E:150,250,0,10,5,3,1.5,0,-0,0,0F00FF00\r\n"; // the identity's angles
    EXPECT_EQ(Read(path), pose + records);

    CProjection empty;
    // The pose goes to the file before the outcome is known and the primitives only after a
    // success. An empty projection fails and therefore adds a lone C: record behind the existing
    // text.
    EXPECT_FALSE(trajectory->Build(&empty, transform, Wide(path).c_str()));
    EXPECT_EQ(Read(path), pose + records + pose);

    CProjection outside;
    outside.AddLine(40000, 0, 0, 1e6, 0, 0, kRed);
    const TrajectoryPtr strict = NewTrajectory(false, 0);
    EXPECT_FALSE(strict->Build(&outside, transform, Wide(folder.path("failed.txt")).c_str()));
    EXPECT_EQ(Read(folder.path("failed.txt")), pose); // no primitive records after a failed build

    // A file that cannot be opened does not fail the Build.
    EXPECT_TRUE(trajectory->Build(&projection, transform, Wide(folder.path("no/such/folder.txt")).c_str()));
}

TEST(TextFileTest, RecordsAreReadAsTheirFormatsRead) {
    struct Case {
        std::string_view line;
        bool parsed;
    };
    // Blanks may stand before a number but not between a number and its comma, and a carriage
    // return may end the line. Values that are not finite are refused, among them 1e999, which
    // overflows a double. The lines with a zero byte need an explicit length, as a plain literal
    // would end there; reading stops at that byte, so the first has its six values and the second
    // only three.
    const Case cases[] = {
        {"C:1,2,3,4,5,6", true},
        {"C: 1,\t2, 3e0,4.,  .5,-6\r", true},
        {"C:1,2,3,4,5", false},
        {"C:1,2,3,4,5,nan", false},
        {"C:1,2,3,4,5,1e999", false},
        {"C:1,2,3,4,5 ,6", false},
        {"C 1,2,3,4,5,6", false},
        {"L:1,2,3,4,5,6,0FFF0000", true},
        {"L:1,2,3,4,5,6", false},
        {"L:1,2,3,4,5,6,xyz", false},
        {"E:1,2,3,4,5,6,7,8,9,10,FF", true},
        {"E:1,2,3,4,5,6,7,8,9,10", false},
        {"X:1,2,3,4,5,6", false},
        {std::string_view("C:1,2,3,4,5,6\0x", 15), true},
        {std::string_view("C:1,2,3\0,4,5,6", 15), false},
        {"", false},
    };
    for (const Case& c : cases) {
        TrajectoryTextFile::Record record;
        EXPECT_EQ(TrajectoryTextFile::Parse(c.line, record), c.parsed) << c.line;
    }
    TrajectoryTextFile::Record record;
    // A leading plus sign is accepted. The ninth digit of the colour is left out rather than
    // shifted in, which gives 0x12345678.
    ASSERT_TRUE(TrajectoryTextFile::Parse("L:-1.5,+2,0,1e2,0,0,123456789", record));
    EXPECT_EQ(record.values[0], -1.5);
    EXPECT_EQ(record.values[1], 2.0);
    EXPECT_EQ(record.values[3], 100.0);
    EXPECT_EQ(record.colour, 0x12345678u); // at most eight hexadecimal digits
}

// Each line gives 4 lit points, and 2 dark ones lead from (1000, 0) to (0, 500), since the second
// pose is shifted by 500 in y. The last text has no line feed and is ignored. The caller's
// transform is left with the pose of the last group.
TEST(TextFileTest, LoadBuildsEachPoseGroupWithItsPose) {
    TempFolder folder;
    const std::string path = folder.path("groups.txt");
    Write(path, "C:0,0,0,0,0,-2000\r\n"
                "L:0,0,0,1000,0,0,0F00FF00\r\n"
                "C:0,0,0,0,500,-2000\r\n"
                "L:0,0,0,1000,0,0,0FFF0000\r\n"
                "trailing bytes without a line feed L:0,0,0,5,5,5,0");
    LinearTransform working;
    const TrajectoryPtr trajectory = NewTrajectory();
    EXPECT_TRUE(trajectory->Load(Wide(path).c_str(), working));
    std::vector<Point> expected = {{0, 0, kGreenFlags},    {0, 0, kGreenFlags}, {1000, 0, kGreenFlags},
                                   {1000, 0, kGreenFlags}, {1000, 0, 0},        {0, 500, 0},
                                   {0, 500, 0x2F},         {0, 500, 0x2F},      {1000, 500, 0x2F},
                                   {1000, 500, 0x2F}};
    EXPECT_EQ(Points(*trajectory), expected);
    EXPECT_EQ(working.GetTranslation().y, 500.0);
}

// The numbers here fit in six significant digits, so the text loses nothing and the points can be
// compared exactly.
TEST(TextFileTest, BuildThenLoadGivesTheSamePoints) {
    TempFolder folder;
    const std::string path = folder.path("round.txt");
    LinearTransform transform;
    transform.SetPose(CRotation3D(), CVector3D(100, -50, -2000));
    CProjection projection;
    projection.AddLine(0, 0, 0, 3000, 1000, 0, kGreen);
    projection.AddCircle(-2000, 500, 0, 400, 0.25, 3, kRed, nullptr);
    projection.AddLine(10, 10, 0, -700, -900, 0, kRed);
    const TrajectoryPtr built = NewTrajectory();
    ASSERT_TRUE(built->Build(&projection, transform, Wide(path).c_str()));
    LinearTransform working;
    const TrajectoryPtr loaded = NewTrajectory();
    EXPECT_TRUE(loaded->Load(Wide(path).c_str(), working));
    EXPECT_EQ(Points(*loaded), Points(*built));
}

TEST(TextFileTest, LoadSkipsLongAndBrokenLines) {
    TempFolder folder;
    const std::string path = folder.path("long.txt");
    // 300 bytes before the line feed: the whole line is dropped, its tail is not read as a record.
    const std::string longLine =
        "#" + std::string(259, ' ') + "L:0,0,0,500,0,0,0FFF0000" + std::string(16, ' ');
    ASSERT_EQ(longLine.size(), 300u);
    Write(path, longLine + "\nL:0,0,0,nan,0,0,0FFF0000\nL:0,0,0,1,2\nL:0,0,0,0,0,0,0FFF0000\n"
                           "L:0,0,0,0,100,0,0F00FF00\n");
    LinearTransform working;
    const TrajectoryPtr trajectory = NewTrajectory();
    // The result is FALSE although the last line is built: a refused primitive marks the whole
    // load as failed but does not stop it. Lines that cannot be parsed are passed over.
    EXPECT_FALSE(trajectory->Load(Wide(path).c_str(), working)); // the zero-length line is refused
    EXPECT_EQ(Points(*trajectory),
              (std::vector<Point>{
                  {0, 0, kGreenFlags}, {0, 0, kGreenFlags}, {0, 100, kGreenFlags}, {0, 100, kGreenFlags}}));

    // A line of 259 characters that is no record is skipped without failing the load, whereas a
    // missing file does fail it.
    const std::string fits = std::string(259, 'L');
    Write(path, "C:0,0,0,0,0,-2000\n" + fits + "\n");
    EXPECT_TRUE(trajectory->Load(Wide(path).c_str(), working)); // a file without primitives
    EXPECT_FALSE(trajectory->Load(Wide(folder.path("missing.txt")).c_str(), working));
}

} // namespace
} // namespace Quorix::Device::Projector
