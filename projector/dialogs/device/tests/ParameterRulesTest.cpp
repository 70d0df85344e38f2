/*
 * Pins the arithmetic between the parameter page's texts, its integer units and the values the
 * device stores. Typed text is clamped and reformatted by LeftText and turned into units by
 * TypedUnits, and the device's own values reach the same units through LimitUnits and
 * IntensityUnits. The property that matters most is the round trip: start units shown as text must
 * read back as the same units, or an untouched field would look edited. The remaining tests fix
 * the choices that depend on firmware, field id or sentinel values.
 */
#include "projector/dialogs/device/ParameterRules.h"

#include <gtest/gtest.h>

namespace Quorix::Device::Projector::Properties {
namespace {

TEST(ParameterRulesTest, ShownTextsAndLeaveFieldClamps) {
    struct Case {
        const char* name;
        DecimalField field;
        const char16_t* typed;
        const char16_t* left;
        LONG units;
    };
    // One unit is 0.01 for intensity and limit but 0.0001 for offsets, though an offset shows only
    // three decimals: 8.2 becomes 82000 and "8.200". The 0.29 case guards against truncation,
    // since 0.29 * 100 falls just below 29 in a double.
    const Case cases[] = {
        {"intensity below 0", DecimalField::Intensity, u"-3", u"0.00", 0},
        {"intensity above 100", DecimalField::Intensity, u"120", u"100.00", 10000},
        {"intensity rounds to hundredths", DecimalField::Intensity, u"12.345", u"12.35", 1235},
        {"offset above 10", DecimalField::OffsetPhi, u"12", u"10.000", 100000},
        {"offset -7.5", DecimalField::OffsetTheta, u"-7.5", u"-7.500", -75000},
        {"offset 8.2", DecimalField::OffsetPhi, u"8.2", u"8.200", 82000},
        {"limit 0.29 reads 29", DecimalField::Limit, u"0.29", u"0.29", 29},
        {"limit above 45", DecimalField::Limit, u"50", u"45.00", 4500},
        {"no number", DecimalField::Limit, u"abc", u"0.00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeftText(c.field, c.typed), c.left);
        EXPECT_EQ(TypedUnits(c.field, c.typed), c.units);
    }
    EXPECT_EQ(OffsetDegrees(-75000), -7.5);
    EXPECT_EQ(OffsetDegrees(82000), 8.2);
}

TEST(ParameterRulesTest, UntouchedFieldsReadBackAsTheirStartUnits) {
    for (LONG hundredths = 0; hundredths <= 4500; ++hundredths) {
        const LONG start = LimitUnits(hundredths / 100.0);
        EXPECT_EQ(TypedUnits(DecimalField::Limit, ShownText(DecimalField::Limit, start)), start)
            << hundredths;
    }
    for (const DWORD maximum : {DWORD{0x444444}, DWORD{4095}}) {
        // The step of 997 samples the large range in about 4500 values and the 4095 range in five.
        // Neither run lands on its maximum, so full scale is checked separately below.
        for (LONG raw = 0; raw <= static_cast<LONG>(maximum); raw += 997) {
            const LONG start = IntensityUnits(raw, maximum);
            EXPECT_EQ(TypedUnits(DecimalField::Intensity, ShownText(DecimalField::Intensity, start)), start)
                << raw;
        }
    }
    EXPECT_EQ(LimitUnits(41.4 - 1e-7), 4139); // a limit word just under 41.4 shows "41.39"
    EXPECT_EQ(ShownText(DecimalField::Limit, 4139), u"41.39");
    EXPECT_EQ(IntensityUnits(0x444444, 0x444444), 10000);
}

TEST(ParameterRulesTest, WrittenIntensityDependsOnTheFirmware) {
    EXPECT_EQ(IntensityRaw(10000, 215), 0x444444U);
    EXPECT_EQ(IntensityRaw(10000, 212), 4095U);
    // Half of full scale: 5000 of 10000 units gives half of 0x444444. Firmware 212 scales to 4095
    // instead.
    EXPECT_EQ(IntensityRaw(5000, 213), 0x222222U);
    EXPECT_EQ(IntensityRaw(0, 213), 0U);
}

TEST(ParameterRulesTest, IntegerFieldsTemperatureAndBaud) {
    EXPECT_EQ(LeftInteger(1101, 200), 127U);
    EXPECT_EQ(LeftInteger(1110, 16), 15U);
    EXPECT_EQ(LeftInteger(1111, 47), 46U);
    EXPECT_EQ(LeftInteger(1113, 30), 24U);
    EXPECT_EQ(LeftInteger(1112, 900000), 900000U);
    EXPECT_FALSE(TemperatureOf(47).regulated);
    EXPECT_FALSE(TemperatureOf(60).shown.has_value());
    EXPECT_TRUE(TemperatureOf(46).regulated);
    // A temperature of 47 means unregulated, and 60 has nothing to show.
    EXPECT_EQ(TemperatureOf(25).shown, std::optional<UINT>(25));
    EXPECT_EQ(TemperatureToWrite(false, 30), 47U);
    // Only the low byte is kept, so 0x120 becomes 0x20.
    EXPECT_EQ(TemperatureToWrite(true, 0x120), 0x20U);
    EXPECT_EQ(BaudEntryOf(57600), -1);
    EXPECT_EQ(BaudEntryOf(460800), 2);
    EXPECT_EQ(BaudOfEntry(3), 921600U);
}

} // namespace
} // namespace Quorix::Device::Projector::Properties
