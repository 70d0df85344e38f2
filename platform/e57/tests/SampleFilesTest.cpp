// The sample files of ../shared/e57-samples/, written by other tools (see its README), read as the
// README says. Skipped when the folder is absent.
#include "platform/e57/tests/E57TestSupport.h"
#include "platform/e57/tests/ReadEverything.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace e57::test {
namespace {

// Gives an empty path when the folder is absent, so a test has to pass REQUIRE_SAMPLES() before it
// opens one.
std::string sample(const char* name) {
    const auto folder = samplesFolder();
    return folder ? (*folder / name).string() : std::string();
}

// A macro, because GTEST_SKIP returns from the function it stands in; inside a helper function it
// would leave only the helper and the test would go on.
#define REQUIRE_SAMPLES()                                                                                    \
    if (!samplesFolder()) {                                                                                  \
        GTEST_SKIP() << "../shared/e57-samples/ is not there";                                               \
    }

TEST(SampleFiles, BunnyInt32HasScaledIntegerCoordinatesInsideItsBounds) {
    REQUIRE_SAMPLES();
    ImageFile f(sample("bunnyInt32.e57"), "r");
    EXPECT_EQ(StringNode(f.root().get("formatName")).value(), "ASTM E57 3D Imaging Data File");
    const StructureNode scan(VectorNode(f.root().get("data3D")).get(0));
    EXPECT_EQ(StringNode(scan.get("name")).value(), "bunny");
    const CompressedVectorNode points(scan.get("points"));
    // The exact count also ensures that minmax_element below does not work on an empty column.
    ASSERT_EQ(points.childCount(), 30571);
    const StructureNode prototype(points.prototype());
    EXPECT_EQ(prototype.get("cartesianX").type(), E57_SCALED_INTEGER);
    // The coordinates are stored as scaled integers but asked for as doubles, so the reader
    // applies scale and offset. The state is asked for as an integer.
    const Columns c = readColumns(f, 0, {"cartesianX", "cartesianY", "cartesianZ", "#cartesianInvalidState"});
    ASSERT_EQ(c.reals.at("cartesianX").size(), 30571u);
    const char* axes[] = {"x", "y", "z"};
    for (const char* axis : axes) {
        SCOPED_TRACE(axis);
        // Turns the axis letter into upper case to form the field name: 'x' - 'a' + 'A' is 'X',
        // hence cartesianX. The bounds use the lower-case letter, as in xMinimum.
        const std::string name = std::string("cartesian") + static_cast<char>(axis[0] - 'a' + 'A');
        const double lo = FloatNode(scan.get(std::string("cartesianBounds/") + axis + "Minimum")).value();
        const double hi = FloatNode(scan.get(std::string("cartesianBounds/") + axis + "Maximum")).value();
        const auto& values = c.reals.at(name);
        const auto [minIt, maxIt] = std::minmax_element(values.begin(), values.end());
        // The bounds have to be met, not merely kept, so a wrong scale or offset shows even when
        // it shrinks the cloud. The tolerance allows for the rounding of coordinates to scaled
        // integers.
        EXPECT_NEAR(*minIt, lo, 1e-6);
        EXPECT_NEAR(*maxIt, hi, 1e-6);
    }
    for (const int64_t state : c.integers.at("cartesianInvalidState")) {
        ASSERT_TRUE(state == 0 || state == 1);
    }
}

TEST(SampleFiles, ColouredCubeFloatHasSinglePrecisionCoordinatesAndColours) {
    REQUIRE_SAMPLES();
    ImageFile f(sample("ColouredCubeFloat.e57"), "r");
    const CompressedVectorNode points = pointsOf(f, 0);
    ASSERT_EQ(points.childCount(), 7680);
    // The precision is read from the prototype, since the columns arrive as doubles whatever the
    // stored precision is.
    EXPECT_EQ(FloatNode(StructureNode(points.prototype()).get("cartesianX")).precision(), E57_SINGLE);
    // Green is asked for as integers and the other two channels as doubles, so both conversions
    // run on the same kind of field. 7680 points in buffers of 1000 end with a partial read of
    // 680.
    const Columns c = readColumns(
        f, 0, {"cartesianX", "cartesianY", "cartesianZ", "colorRed", "#colorGreen", "colorBlue"}, 1000);
    ASSERT_EQ(c.reals.at("cartesianX").size(), 7680u);
    for (const char* axis : {"cartesianX", "cartesianY", "cartesianZ"}) {
        for (const double v : c.reals.at(axis)) {
            ASSERT_GE(v, -0.5);
            ASSERT_LE(v, 0.5);
        }
    }
    // Each channel is 0 or 255 (counted independently from the file's bytes: 5120 and 2560).
    std::map<int64_t, int> greens;
    for (const int64_t g : c.integers.at("colorGreen")) {
        ++greens[g];
    }
    // Comparing the whole map also rules out a third value: the two counts add up to all 7680
    // points.
    EXPECT_EQ(greens, (std::map<int64_t, int>{{0, 5120}, {255, 2560}}));
    // 255 is exact in a double, so counting by equality is sound.
    EXPECT_EQ(std::count(c.reals.at("colorRed").begin(), c.reals.at("colorRed").end(), 255.0), 2560);
}

// Two different kinds of empty: one file has a scan without points, the other has no scans at all.
// For the first, a single read that returns 0 is expected, not an error.
TEST(SampleFiles, ZeroPointsAndEmptyAreValid) {
    REQUIRE_SAMPLES();
    ImageFile zero(sample("ZeroPoints.e57"), "r");
    EXPECT_EQ(pointsOf(zero, 0).childCount(), 0);
    EXPECT_EQ(readColumns(zero, 0, {"cartesianX", "cartesianY", "cartesianZ"}).readSizes,
              (std::vector<unsigned>{0}));
    ImageFile empty(sample("empty.e57"), "r");
    EXPECT_EQ(VectorNode(empty.root().get("/data3D")).childCount(), 0);
}

TEST(SampleFiles, BadCrcIsRefused) {
    REQUIRE_SAMPLES();
    // The error has to come from opening the file, before anything is asked of it.
    EXPECT_EQ(errorOf([] { ImageFile f(sample("bad-crc.e57"), "r"); }), E57_ERROR_BAD_CHECKSUM);
}

TEST(SampleFiles, InvalidCvHeaderOpensButItsPointsCannotBeRead) {
    REQUIRE_SAMPLES();
    ImageFile f(sample("InvalidCVHeader.e57"), "r");
    // The file opens and the node reports its count, because the damaged header is first needed
    // when a reader is made. The error is therefore expected from reader(), with no read call.
    CompressedVectorNode points = pointsOf(f, 0);
    EXPECT_EQ(points.childCount(), 0);
    // Has to outlive the buffer description, which is given a pointer to its data.
    std::vector<double> x(10);
    EXPECT_EQ(errorOf([&] { points.reader({SourceDestBuffer(f, "cartesianX", x.data(), x.size())}); }),
              E57_ERROR_BAD_CV_HEADER);
}

TEST(SampleFiles, EverySampleSurvivesReadingEverything) {
    REQUIRE_SAMPLES();
    // The folder is walked instead of listing names, so a sample added later is covered without a
    // change here.
    for (const auto& entry : std::filesystem::directory_iterator(*samplesFolder())) {
        if (entry.path().extension() != ".e57") {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        // An E57Exception is accepted from bad-crc.e57 alone, and for other files its text goes
        // into the failure. This test does not demand that bad-crc.e57 throws; BadCrcIsRefused
        // does that.
        try {
            ImageFile f(entry.path().string(), "r");
            (void)readEverything(f, 777, UINT64_MAX);
        } catch (const E57Exception& e) {
            EXPECT_EQ(entry.path().filename(), "bad-crc.e57") << e.what();
        }
    }
}

} // namespace
} // namespace e57::test
