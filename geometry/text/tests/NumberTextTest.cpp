// Numbers of CAD text files.
#include "geometry/text/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Geometry::Text {
namespace {

TEST(NumberText, ReadAsAtoiAndAtofWithoutLocale) {
    struct IntCase {
        const char* text;
        int value;
    };
    // The last two rows saturate at the ends of int. The minimum is written as a subtraction
    // because 2147483648 does not fit an int.
    const IntCase ints[] = {{"62", 62},
                            {"  -7", -7},
                            {"+3x", 3},
                            {"abc", 0},
                            {"", 0},
                            {"1.9", 1},
                            {"99999999999", 2147483647},
                            {"-99999999999", -2147483647 - 1}};
    for (const IntCase& c : ints) {
        // Adds the input to a failure message, since all rows share the same check.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(leadingInt(c.text), c.value);
    }
    struct DoubleCase {
        const char* text;
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A comma ends the number, so "3,7" reads 3. The rows with 999 take the range error path,
    // where the sign of the exponent decides between infinity and 0.
    const DoubleCase doubles[] = {
        {"1.5", 1.5}, {"  -2.25e2", -225.0}, {"+.5", 0.5},     {"3,7", 3.0},    {"x1", 0.0},    {"", 0.0},
        {"--1", 0.0}, {"1e999", inf},        {"-1e999", -inf}, {"1e-999", 0.0}, {"12abc", 12.0}};
    for (const DoubleCase& c : doubles) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(leadingDouble(c.text), c.value);
    }
    // NaN is not equal to itself, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(leadingDouble("nan")));
}

TEST(NumberText, ScanDoubleTellsWhatItTook) {
    struct Case {
        const char* text;
        std::size_t taken;
        double value;
    };
    // " 1.5 2" takes 4 characters, the space and "1.5"; in ".5.2" the second point ends the number
    // after 2.
    const Case cases[] = {
        {" 1.5 2", 4, 1.5}, {"-3e2x", 4, -300.0}, {".5.2", 2, 0.5}, {"  ", 0, 7.0}, {"x", 0, 7.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A start value that no successful row yields: rows that take 0 characters expect it back,
        // which shows that value was left alone.
        double value = 7.0;
        EXPECT_EQ(scanDouble(c.text, value), c.taken);
        EXPECT_EQ(value, c.value);
    }
}

} // namespace
} // namespace Geometry::Text
