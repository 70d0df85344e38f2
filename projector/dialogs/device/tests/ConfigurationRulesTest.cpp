/*
 * Pins the conversions between raw device values and what is shown or accepted for them: baud rate
 * to entry number, intensity to percent and back, duty cycle, timeout and version text. Most cases
 * sit on an edge, where truncation, rounding or a limit changes the result.
 */
#include "projector/dialogs/device/ConfigurationRules.h"

#include <gtest/gtest.h>

namespace Quorix::Device::Projector {
namespace {

constexpr DWORD kNewMaximum = 0x444444;
constexpr DWORD kOldMaximum = 4095;

TEST(ConfigurationRulesTest, BaudRateEntries) {
    const std::pair<DWORD, int> cases[] = {{115200, 0}, {230400, 1}, {460800, 2},
                                           {921600, 3}, {57600, 0},  {0, 0}};
    for (const auto& [rate, entry] : cases) {
        EXPECT_EQ(BaudRateEntry(rate), entry) << rate;
    }
}

TEST(ConfigurationRulesTest, IntensityBothWays) {
    EXPECT_EQ(IntensityPercent(kNewMaximum, kNewMaximum), 100);
    EXPECT_EQ(IntensityPercent(2236962, kNewMaximum), 50);
    EXPECT_EQ(IntensityPercent(2236961, kNewMaximum), 49);
    EXPECT_EQ(IntensityPercent(4095, 1000), 409);
    EXPECT_EQ(IntensityPercent(5, 0), 0);
    // The raw value is taken half a percent above the one asked for, truncated, and held between 0
    // and the maximum. For 50 this is 4473924 * 0.505 = 2259331.62, so 2259331, which reads back
    // as 50 and not 49.
    const struct {
        int percent;
        DWORD maximum;
        DWORD raw;
    } cases[] = {{100, kNewMaximum, kNewMaximum}, {0, kNewMaximum, 22369}, {50, kNewMaximum, 2259331},
                 {100, kOldMaximum, kOldMaximum}, {0, kOldMaximum, 20},    {99, kOldMaximum, 4074},
                 {150, kOldMaximum, kOldMaximum}, {-5, kOldMaximum, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(IntensityFromPercent(c.percent, c.maximum), c.raw) << c.percent << " of " << c.maximum;
    }
}

TEST(ConfigurationRulesTest, DutyCycleAndTimeoutLimits) {
    EXPECT_EQ(DutyCycleTenths(0.25), 250u);
    EXPECT_EQ(DutyCycleTenths(0.0004999), 0u);
    EXPECT_EQ(DutyCycleTenths(0.0005), 1u);
    EXPECT_EQ(DutyCycleTenths(-1.0), 0u);
    EXPECT_FALSE(AcceptedDutyCycle(0));
    EXPECT_FALSE(AcceptedDutyCycle(1000));
    EXPECT_FALSE(AcceptedDutyCycle(4000000000U));
    EXPECT_DOUBLE_EQ(*AcceptedDutyCycle(1), 0.001);
    EXPECT_DOUBLE_EQ(*AcceptedDutyCycle(999), 0.999);
    EXPECT_EQ(*AcceptedTimeout(0), 0u);
    // The largest accepted timeout is 2^23 - 1; zero is accepted, unlike for the duty cycle.
    EXPECT_EQ(*AcceptedTimeout(8388607), 8388607u);
    EXPECT_FALSE(AcceptedTimeout(8388608));
}

TEST(ConfigurationRulesTest, VersionTextKeepsTheMinorPartUnpadded) {
    EXPECT_EQ(VersionText(217), u"Version: 2.17");
    EXPECT_EQ(VersionText(205), u"Version: 2.5");
    EXPECT_EQ(VersionText(0), u"Version: 0.0");
}

} // namespace
} // namespace Quorix::Device::Projector
