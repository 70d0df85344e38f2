#include "projector/dialogs/device/LinearizationDrawing.h"

#include <gtest/gtest.h>

#include <vector>

namespace Quorix::Device::Projector::Properties {
namespace {

// The rows of column x that are not black, bottom first, as 'W' (white) or 'G' (green).
std::string column(const std::vector<std::uint32_t>& pixels, int w, int h, int x) {
    std::string out;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t p = pixels[static_cast<std::size_t>(y * w + x)];
        out += p == kZeroLine ? 'W' : p == kCurve ? 'G' : p == 0 ? '.' : '?';
    }
    return out;
}

TEST(LinearizationDrawingTest, ZeroLineCurveAndFrameEdges) {
    // h = 10: the zero line is row 5; one table unit spans 5000 rows.
    const std::vector<double> table = {0.0, 0.0004, -0.0004, 0.0011, -0.0013, -0.00099};
    const auto at = [&](long i) { return i >= 0 && i < static_cast<long>(table.size()) ? table[i] : 0.0; };
    const std::vector<std::uint32_t> p = DrawLinearization(at, 6, 6, 10);
    ASSERT_EQ(p.size(), 60U);
    EXPECT_EQ(column(p, 6, 10, 0), ".....G...."); // green over white on the zero line
    EXPECT_EQ(column(p, 6, 10, 1), ".....W.G..");
    EXPECT_EQ(column(p, 6, 10, 2), "...G.W....");
    EXPECT_EQ(column(p, 6, 10, 3), ".....W...."); // beyond h / 10000 above: off the frame
    EXPECT_EQ(column(p, 6, 10, 4), ".....W...."); // and below (row -1.5 truncates to -1)
    EXPECT_EQ(column(p, 6, 10, 5), "G....W...."); // 5 - 4.95 truncates to row 0
}

TEST(LinearizationDrawingTest, EntriesAreSampledPerColumn) {
    const auto value = [](long i) { return i * 0.0001; }; // entry i draws in row 2 + i / 2 (h = 4)
    // More entries than columns: column x shows entry 8 x / 4.
    const std::vector<std::uint32_t> more = DrawLinearization(value, 8, 4, 4);
    EXPECT_EQ(column(more, 4, 4, 0), "..G.");
    EXPECT_EQ(column(more, 4, 4, 1), "..WG"); // entry 2
    EXPECT_EQ(column(more, 4, 4, 2), "..W."); // entry 4: row 4, outside
    // Fewer entries than columns: neighbouring columns repeat one entry (2 x / 4).
    const std::vector<std::uint32_t> fewer = DrawLinearization(value, 2, 4, 4);
    EXPECT_EQ(column(fewer, 4, 4, 0), column(fewer, 4, 4, 1));
    EXPECT_EQ(column(fewer, 4, 4, 2), column(fewer, 4, 4, 3));
    EXPECT_EQ(column(fewer, 4, 4, 2), "..G."); // entry 1: 2 + 0.5 truncates to row 2
    EXPECT_TRUE(DrawLinearization(value, 2, 0, 4).empty());
}

} // namespace
} // namespace Quorix::Device::Projector::Properties
