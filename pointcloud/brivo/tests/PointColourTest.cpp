/*
 * Runs two value-to-byte mappings over tables of fixed cases and compares exact integers. In both
 * tables the limits are a minimum and a width, not a maximum: intensity 2 with minimum 1 and width
 * 1 is the top of the scale and expects 255. NaN expects 0 in both.
 */
#include "pointcloud/brivo/PointColour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tvx {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PointColour, ColourChannel) {
    struct Case {
        double value, minimum, range;
        int expected;
    };
    // The last row shows the truncation away from a tie: 2047 * 255 / 4095 is about 127.47 and
    // expects 127.
    const Case cases[] = {
        {128, 0, 255, 128}, {255, 0, 255, 255},
        {0, 0, 255, 0},     {1, 0, 1, 255}, // default limits 0..1: every value of 1 or more is 255
        {0.5, 0, 1, 127},                   // 127.5 truncated
        {-10, 0, 255, 10},                  // below the minimum: the absolute value
        {300, 0, 255, 255},                 // limited
        {kNaN, 0, 255, 0},  {2047, 0, 4095, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ColourChannel(c.value, c.minimum, c.range), c.expected);
    }
}

TEST(PointColour, IntensityGrey) {
    struct Case {
        double intensity, minimum, range;
        bool squareRoot;
        int expected;
    };
    // 1024 of 2048 expects the same 160 as 0.5 of 1, so only the normalised intensity counts. A
    // negative value under the square root expects 0.
    const Case cases[] = {
        {0.5, 0, 1, false, 160}, {1, 0, 1, false, 255},       {0, 0, 1, false, 0},
        {0, 0, 1, true, 0},      {0.25, 0, 1, true, 144},     {-0.5, 0, 1, true, 0},
        {kNaN, 0, 1, false, 0},  {1024, 0, 2048, false, 160}, {2, 1, 1, true, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intensity);
        EXPECT_EQ(IntensityGrey(c.intensity, c.minimum, c.range, c.squareRoot), c.expected);
    }
}

} // namespace
} // namespace tvx
