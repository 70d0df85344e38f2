/*
 * Checks the text form of a part in memory, without a projector or a file on disk. The Append
 * functions build text that is compared in full, and the reading tests hand a string to Read and
 * compare what it passes to a Collect sink. Points on following lines form a chain, so three
 * points give two segments, and the top byte of a segment's colour word carries the level.
 */
#include "projector_apps/jorrin/PartFile.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

namespace {

using Jorrin::PartFile::Point;

struct Segment {
    Point from;
    Point to;
    DWORD colour;
};

class Collect final : public Jorrin::PartFile::Sink {
public:
    void Segment(const Point& from, const Point& to, DWORD colour) override {
        segments.push_back({from, to, colour});
    }
    void Intensity(double percent) override { intensities.push_back(percent); }
    // Inside the class the name Segment means the method, so the struct needs the leading scope
    // operator.
    std::vector<::Segment> segments;
    std::vector<double> intensities;
};

TEST(PartFile, WritesTheItemLinesAndPointsAsTheFormatSays) {
    std::string text;
    Jorrin::PartFile::AppendItemHeader(text, "Wing", 1, 2, 100.0);
    Jorrin::PartFile::AppendPoint(text, {25.4, 50.8, 76.2});
    // Six fixed decimals round -0.0000004 to zero but keep its sign, and 1e6 is written out
    // without an exponent.
    Jorrin::PartFile::AppendPoint(text, {-0.0000004, 1e6, -12.5});
    EXPECT_EQ(text, "Wing-ply 1\r\nColor Green\r\nIntensity Percent 100.000000\r\n"
                    "25.400000  50.800000  76.200000\r\n"
                    "-0.000000  1000000.000000  -12.500000\r\n");
    std::string red;
    Jorrin::PartFile::AppendItemHeader(red, "P", 12, 1, 6.5);
    EXPECT_EQ(red, "P-ply 12\r\nColor Red\r\nIntensity Percent 6.500000\r\n");
}

TEST(PartFile, ReadsChainsByColourIntensityAndPlyLines) {
    // Mixes CR LF, LF and lone CR endings; the LF CR pair leaves an empty line that is not counted
    // as ignored. Header lines break the chain, so ply 1 gives two segments, ply 2 one, and the
    // single point of ply 3 none.
    const std::string text =
        "KST Part File\r\nA-ply 1\r\nColor Red\r\nIntensity Percent 50.000000\r\n"
        "1  2  3\r\n4  5  6\r\n7 8 9\n\rB-ply 2\rColor Yellow\r\n10  11  12\r\n13  14  15\r\n"
        "A-ply 3\r\n1 1 1\r\n";
    Collect sink;
    const Jorrin::PartFile::ReadSummary summary = Jorrin::PartFile::Read(text, sink);
    ASSERT_EQ(sink.segments.size(), 3u);
    EXPECT_EQ(summary.segments, 3u);
    // Full level is 15 in the top byte, and half of it, 7.5, is cut to 7.
    EXPECT_EQ(sink.segments[0].colour, 0x07FF0000u); // red at 50 %
    EXPECT_EQ(sink.segments[0].from.x, 1.0);
    EXPECT_EQ(sink.segments[1].to.z, 9.0);
    EXPECT_EQ(sink.segments[2].colour, 0x0FFFFF00u); // a colour line sets full level
    EXPECT_EQ(sink.segments[2].from.x, 10.0);
    EXPECT_EQ(sink.intensities, std::vector<double>{50.0});
    EXPECT_EQ(summary.ignoredLines, 1u); // "KST Part File"
}

TEST(PartFile, WithoutColourLinesTheWordIsZero) {
    Collect sink;
    Jorrin::PartFile::Read("1 2 3\n4 5 6\n", sink);
    ASSERT_EQ(sink.segments.size(), 1u);
    EXPECT_EQ(sink.segments[0].colour, 0u);
    Collect intensity;
    Jorrin::PartFile::Read("Intensity Percent 150\n1 2 3\n4 5 6\n", intensity);
    EXPECT_EQ(intensity.intensities, std::vector<double>{100.0});
    EXPECT_EQ(intensity.segments[0].colour, 0x0F00FF00u); // green when no colour was named
}

TEST(PartFile, APointLineIsExactlyThreeFiniteNumbers) {
    struct Case {
        const char* line;
        bool point;
    };
    const Case kCases[] = {
        {"1 2 3", true},     {"  1\t2  3  ", true}, {"1e3 -2.5 .5", true}, {"1 2", false},
        {"1 2 3 4", false},  {"1 2 x", false},      {"1,5 2 3", false},    {"nan 1 2", false},
        {"inf 1 2", false},  {"1e999 1 2", false},  {"1x 2 3", false},     {"", false},
        {"0x10 1 2", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        Point point;
        EXPECT_EQ(Jorrin::PartFile::ParsePoint(c.line, point), c.point);
    }
}

TEST(PartFile, ReadingIgnoresTheProcessLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale owns the new facet, so nothing deletes it here. The previous locale is put back
    // before the assertions, because a failed ASSERT leaves the function at once and later tests
    // would run with the comma.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    Collect sink;
    Jorrin::PartFile::Read("1.5 2 3\n4 5 6.25\n", sink);
    std::locale::global(previous);
    ASSERT_EQ(sink.segments.size(), 1u);
    EXPECT_EQ(sink.segments[0].from.x, 1.5);
    EXPECT_EQ(sink.segments[0].to.z, 6.25);
}

TEST(PartFile, LongAndBrokenInputIsSkippedLineByLine) {
    std::string text(100000, 'x');
    text += "\n1 2 3\n";
    text += std::string(5000, '9') + " 1 1\n"; // out of the range of a double: no point
    text += "\n\n\n4 5 6\n";
    Collect sink;
    const Jorrin::PartFile::ReadSummary summary = Jorrin::PartFile::Read(text, sink);
    EXPECT_EQ(summary.ignoredLines, 2u);
    // Neither the ignored line nor the blank ones end the chain, so 1 2 3 is still joined to 4 5
    // 6.
    EXPECT_EQ(sink.segments.size(), 1u);
}

} // namespace
