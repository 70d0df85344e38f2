/*
 * Checks the arctangent of y / x, folded into -pi/2 .. pi/2, in its one-value form and its
 * two-lane form. Accuracy is judged in units in the last place over random and edge quotients.
 * Special values and lane independence are judged by bit pattern, because a plain comparison would
 * take 0.0 for -0.0.
 */
#include "projector/calibration/pose/ArcTangent.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>

namespace Quorix::Device::Projector {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::uint64_t bitsOf(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// The error of FoldedArcTangent(y, x) in units in the last place of the true angle, against the long
// double arctangent of the long double quotient (11 more bits).
double errorInUlps(double y, double x) {
    // Dividing before taking the arctangent gives the folded angle: y = 1, x = -1 yields atan(-1)
    // = -pi/4, where atan2 would yield 3 pi/4.
    const long double reference = std::atan(static_cast<long double>(y) / static_cast<long double>(x));
    const double rounded = static_cast<double>(reference);
    // The gap from the magnitude to the next larger double. Without the absolute value, a negative
    // angle would be stepped towards zero.
    const double ulp = std::nextafter(std::fabs(rounded), kInfinity) - std::fabs(rounded);
    return static_cast<double>(std::fabs(static_cast<long double>(FoldedArcTangent(y, x)) - reference) / ulp);
}

// Quotients over every bucket (2^-40 .. 2^40, both signs, both orders), pairs of any magnitude within
// the table's range, and quotients near the buckets' edges.
TEST(ArcTangentTest, WithinOneUnitInTheLastPlace) {
    // The fixed seed gives the same pairs on every run, so a failure can be repeated.
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-40, 40);
    double worst = 0.0;
    for (int i = 0; i < 400000; ++i) {
        const double x = unit(random) * std::ldexp(1.0, exponent(random) * 10);
        // Even rounds derive y from x, which keeps the quotient below 2^40 in magnitude. Odd
        // rounds draw both independently, so the quotient may lie hundreds of powers of two away
        // from 1.
        const double y = i % 2 == 0 ? x * std::ldexp(unit(random), exponent(random))
                                    : unit(random) * std::ldexp(1.0, exponent(random) * 10);
        worst = std::max(worst, errorInUlps(y, x));
    }
    for (int e = -28; e <= 0; ++e) {
        for (int j = 0; j <= 16; ++j) {
            // Sixteenths of each power of two: e = -1 and j = 8 give 0.75. Each edge is tried with
            // its neighbouring double on either side.
            const double edge = std::ldexp(1.0 + j / 16.0, e);
            for (const double r : {std::nextafter(edge, 0.0), edge, std::nextafter(edge, 2.0)}) {
                // The second call reaches r again through a rounded quotient of two negatives: r =
                // 0.5 gives -3 / -6.
                worst = std::max({worst, errorInUlps(r, 1.0), errorInUlps(-3.0, -3.0 / r)});
            }
        }
    }
    // Correct rounding alone may cost 0.5, so the limit leaves 0.2 for the method's own error.
    EXPECT_LT(worst, 0.7);
}

TEST(ArcTangentTest, ZerosInfinitiesAndNumbersOutsideTheTable) {
    constexpr double kHalfPi = std::numbers::pi / 2.0;
    constexpr double kQuarterPi = std::numbers::pi / 4.0;
    // Both operands zero count as angle 0, two infinities as a quotient of 1 or -1, and the sign
    // of a zero x is ignored. For y = 1e-300 the angle rounds to the quotient itself.
    const struct {
        double y;
        double x;
        double angle;
    } cases[] = {
        {0.0, 0.0, 0.0},
        {0.0, 1.0, 0.0},
        {-0.0, 1.0, -0.0},
        {1.0, 0.0, kHalfPi},
        {-1.0, 0.0, -kHalfPi},
        {1.0, -0.0, kHalfPi},
        {1.0, 1.0, kQuarterPi},
        {-2.5, 2.5, -kQuarterPi},
        {3.0, -3.0, -kQuarterPi},
        {1.0, kInfinity, 0.0},
        {kInfinity, 1.0, kHalfPi},
        {kInfinity, kInfinity, kQuarterPi},
        {kInfinity, -kInfinity, -kQuarterPi},
        {1e-300, 1.0, 1e-300},
        {1e300, 1e300, kQuarterPi},
        {1e-310, -1e-310, -kQuarterPi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " / " << c.x);
        EXPECT_EQ(bitsOf(FoldedArcTangent(c.y, c.x)), bitsOf(c.angle));
    }
    EXPECT_TRUE(std::isnan(FoldedArcTangent(kNaN, 1.0)));
    EXPECT_TRUE(std::isnan(FoldedArcTangent(1.0, kNaN)));
    EXPECT_TRUE(std::isnan(FoldedArcTangent(kNaN, kNaN)));
}

// A lane's angle depends on its own inputs only, whatever the other lane holds.
TEST(ArcTangentTest, LanesAreIndependent) {
    const double ys[] = {0.3, -1e-9, 7.0, 0.0, kNaN, kInfinity, 1e300};
    const double xs[] = {1.0, 2.0, -0.5, 0.0, 1.0, 3.0, 1e-300};
    for (const double y : ys) {
        for (const double x : xs) {
            // Each of the 49 pairs of y and x is run beside all seven neighbours, NaN and infinity
            // among them; the first lane is compared with the single-value result.
            for (int other = 0; other < 7; ++other) {
                const DoublePair angles =
                    FoldedArcTangents(DoublePair{y, ys[other]}, DoublePair{x, xs[other]});
                const double alone = FoldedArcTangent(y, x);
                // Two NaNs may differ in their bits, so a NaN on both sides counts as equal.
                EXPECT_TRUE(bitsOf(angles[0]) == bitsOf(alone) ||
                            (std::isnan(angles[0]) && std::isnan(alone)));
            }
        }
    }
}

} // namespace
} // namespace Quorix::Device::Projector
