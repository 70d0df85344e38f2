/*
 * Checks the status sheet's decisions without a window or a device, mostly as tables of input and
 * expected result. NextKeyLights turns a polled key code into buttons to light and clear, and its
 * result carries the code to pass in at the next poll. EnabledInputs and GatesOf map firmware and
 * mainboard versions to what a page may use, while ComposeTrackingStart narrows typed numbers to
 * the sizes that are sent. The text helpers are fixed by exact strings.
 */
#include "projector/dialogs/device/StatusRules.h"
#include "platform/win32/CommCtrl.h"

#include <gtest/gtest.h>

namespace Quorix::Device::Projector::Status {
namespace {

TEST(StatusRulesTest, KeyLightsMoveAndClear) {
    struct Case {
        const char* name;
        BYTE last;
        BYTE key;
        std::optional<int> unlight;
        std::optional<int> light;
        BYTE kept;
        bool pressed;
    };
    // A button's id is 1030 plus the key code: 5 lights 1035 and 42 lights 1072. Code 71 would
    // give 1101, which is an edit, and code 10 has no button, so both are kept as the last key but
    // light nothing. 0xFE clears the light and the last key, while 0 and 0xFF leave both as they
    // are.
    const Case cases[] = {
        {"first press", 0, 5, std::nullopt, 1035, 5, true},
        {"held", 5, 5, 1035, 1035, 5, true},
        {"moved", 5, 42, 1035, 1072, 42, true},
        {"released", 42, 0xFE, 1072, std::nullopt, 0, false},
        {"released with none lit", 0, 0xFE, std::nullopt, std::nullopt, 0, false},
        {"nothing reported", 5, 0, std::nullopt, std::nullopt, 5, false},
        {"no report", 5, 0xFF, std::nullopt, std::nullopt, 5, false},
        {"a code that names an edit", 0, 71, std::nullopt, std::nullopt, 71, true},
        {"a code without a button", 3, 10, 1033, std::nullopt, 10, true},
        {"the focus key", 0, 0, std::nullopt, std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyLights l = NextKeyLights(c.last, c.key);
        EXPECT_EQ(l.unlight, c.unlight);
        EXPECT_EQ(l.light, c.light);
        EXPECT_EQ(l.last, c.kept);
        EXPECT_EQ(l.pressed, c.pressed);
    }
}

TEST(StatusRulesTest, InputsByFirmware) {
    struct Case {
        bool f;
        unsigned firmware;
        bool angles, colour, extended;
        std::u16string button;
    };
    // Colour and filter open at firmware 213 and the extended inputs at 215. When f is false,
    // everything is closed whatever the firmware, and the button offers Stop.
    const Case cases[] = {
        {true, 212, true, false, false, u"Start"},  {true, 213, true, true, false, u"Start"},
        {true, 214, true, true, false, u"Start"},   {true, 215, true, true, true, u"Start"},
        {false, 215, false, false, false, u"Stop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        const TrackingInputs i = EnabledInputs(c.f, c.firmware);
        EXPECT_EQ(i.angles, c.angles);
        EXPECT_EQ(i.colourAndFilter, c.colour);
        EXPECT_EQ(i.extended, c.extended);
        EXPECT_EQ(i.button, c.button);
    }
}

TEST(StatusRulesTest, StartComposerClampsInsteadOfCuttingBits) {
    struct Case {
        const char* name;
        UINT intensity, filter, factor, timeout, samples;
        BYTE sentIntensity, sentFilter, sentFactor;
        WORD sentTimeout, sentSamples;
    };
    // Intensity is typed in percent and sent as a byte: 50 * 255 / 100 is 127.5, cut to 0x7F. The
    // other values saturate. Keeping only the low bits would turn filter 300 into 44, factor 256
    // into 0 and timeout 70000 into 4464.
    const Case cases[] = {
        {"half", 50, 3, 7, 1000, 20, 0x7F, 3, 7, 1000, 20},
        {"full", 100, 24, 255, 65535, 65535, 0xFF, 24, 255, 65535, 65535},
        {"above the ranges", 101, 300, 256, 70000, 65536, 0xFF, 255, 255, 65535, 65535},
        {"zero", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypedTracking typed;
        typed.phi = u"-1.5";
        typed.theta = u"2.25";
        typed.radius = u"0.5";
        typed.intensity = c.intensity;
        typed.filter = c.filter;
        typed.factor = c.factor;
        typed.timeout = c.timeout;
        typed.samples = c.samples;
        typed.colour = 3;
        typed.mode = 2;
        const TrackingStart s = ComposeTrackingStart(typed);
        EXPECT_EQ(s.intensity, c.sentIntensity);
        EXPECT_EQ(s.filter, c.sentFilter);
        EXPECT_EQ(s.factor, c.sentFactor);
        EXPECT_EQ(s.timeout, c.sentTimeout);
        EXPECT_EQ(s.samples, c.sentSamples);
        // These three numbers are exact in binary, so the floats can be compared without a
        // tolerance.
        EXPECT_EQ(s.phi, -1.5F);
        EXPECT_EQ(s.theta, 2.25F);
        EXPECT_EQ(s.radius, 0.5F);
        EXPECT_EQ(s.colour, 3);
        EXPECT_EQ(s.mode, 2);
    }
}

TEST(StatusRulesTest, MainboardGatesAndSystemError) {
    struct Case {
        BYTE version;
        bool sensors, colours, currents;
        const char16_t* text;
    };
    // The high half of the byte is the major version and the low half the minor, printed in
    // decimal: 0x1F reads "1.15", not "1.F".
    const Case cases[] = {{0x1F, false, false, false, u"1.15"},
                          {0x21, true, false, false, u"2.1"},
                          {0x30, true, true, false, u"3.0"},
                          {0x33, true, true, true, u"3.3"}};
    for (const Case& c : cases) {
        const MainboardGates g = GatesOf(c.version);
        // The version is widened to int so that a failure prints a number and not a character.
        EXPECT_EQ(g.sensors, c.sensors) << int{c.version};
        EXPECT_EQ(g.colours, c.colours) << int{c.version};
        EXPECT_EQ(g.currents, c.currents) << int{c.version};
        EXPECT_EQ(MainboardVersionText(c.version), c.text);
    }
    EXPECT_EQ(SystemErrorCheck(1), BST_INDETERMINATE);
    EXPECT_EQ(SystemErrorCheck(2), BST_UNCHECKED);
    // Only 1 and 2 have states of their own; 0 and 3 both give a checked box.
    EXPECT_EQ(SystemErrorCheck(0), BST_CHECKED);
    EXPECT_EQ(SystemErrorCheck(3), BST_CHECKED);
}

TEST(StatusRulesTest, Texts) {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 7;
    t.wHour = 9;
    t.wMinute = 5;
    t.wSecond = 1;
    EXPECT_EQ(ModificationText(t), u"2026/03/07 09:05:01");
    EXPECT_EQ(ChecksumText(0xABC), u"00000ABC");
    EXPECT_EQ(ChecksumText(0xFFFFFFFF), u"FFFFFFFF");
    EXPECT_EQ(MeanAndNowText(-273.0, 31.25), u"-273.00 (31.25)");
    // The inputs are thousandths, shown with one decimal: 12300 becomes 12.3.
    EXPECT_EQ(VoltageText(12300, 5000, 24600), u"12.3,5.0 (24.6)");
    EXPECT_EQ(TwoDecimalsText(0.064), u"0.06");
    // Rounded, not cut, to three decimals; cutting would give -1.234.
    EXPECT_EQ(AngleText(-1.23456), u"-1.235");
}

} // namespace
} // namespace Quorix::Device::Projector::Status
