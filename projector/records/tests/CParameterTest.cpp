/*
 * Pins down the 150-byte parameter record: which word a setter or getter uses, how values are
 * scaled and which inputs are refused. Setters are judged by the raw word they leave, getters by
 * raw words put in with SetWord, so a mistake shared by both cannot cancel out. ParameterSet
 * supplies the starting record and the expected file. Each test builds its own records, so the
 * tests share no state and may run in any order.
 */
#include "projector/records/CParameter.h"
#include "projector/records/CParameterFile.h"
#include "projector/records/tests/ParameterSet.h"

#include "geometry/system/tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace Quorix::Device::Projector {
namespace {

// Word 45 gets a marker first, so that its survival shows that words past 39 are left alone. The
// serial number in words 4 to 6 and the date and time in 7 and 8 must survive too.
TEST(CParameterTest, DefaultsFillWords9To39AndKeepTheRest) {
    CParameter parameter = ParameterSet::Delivered();
    parameter.SetWord(45, 0x123456);
    parameter.SetDefaults(213);
    // Word 9 is address 1 with bit 7 set, word 10 the baud divisor less one (1843200 / 16 =
    // 115200), and word 24 the flags 0x21D, that is bits 0, 2, 3, 4 and 9.
    const LONG expected[50] = {
        48,       0x7200, 37,     0x7200,  0x30534B, 0x313030, 0x003332, 150321,  123456, 0x81,
        15,       0,      0,      0x20C4,  0xCCCCC,  0x444444, 7717519,  0,       0,      0x400000,
        0x400000, 0x4189, 0x4189, 0x1EB85, 0x21D,    0x6872B0, 0x6872B0, 0xCCCCC, 0,      0,
        0,        0xA3D7, 60000,  200,     0xA3D7,   0x599999, 0x200000, 0x28F5C, 47,     2,
        0,        0,      0,      0,       0,        0x123456, 0,        0,       0,      0,
    };
    for (DWORD word = 0; word < 50; ++word) {
        EXPECT_EQ(parameter.GetWord(word), expected[word]) << "word " << word;
    }
    EXPECT_EQ(parameter.GetAddress(), 1u);
    EXPECT_EQ(parameter.GetBaudRate(), 115200u);
    // Storing cuts 7717519.36 to 7717519, about 0.000002 degrees too low, so exact equality would
    // fail.
    EXPECT_NEAR(parameter.GetLimit(), 41.4, 1e-5);
    EXPECT_DOUBLE_EQ(parameter.GetSlopePhi(), 0.5);
    EXPECT_TRUE(parameter.IsCushion() && parameter.IsLin() && parameter.IsGeo() && parameter.IsLut() &&
                parameter.IsLocalRemoteActive());
    EXPECT_FALSE(parameter.IsServiceLin() || parameter.IsServiceGeo() || parameter.IsTrackingRed());

    CParameter older;
    // With 212 the intensity is 0xFFF, while 213 gave 0x444444 in word 15 above.
    older.SetDefaults(212);
    EXPECT_EQ(older.GetIntensity(), 0xFFF);
}

TEST(CParameterTest, SaveWritesNThirtySevenTheCrcAndTheFile) {
    ScratchFolder folder;
    CParameter parameter = ParameterSet::Delivered();
    // A length of 12 beforehand shows that the 37 found after saving is not left over from the
    // delivered record.
    parameter.SetWord(CParameter::kLengthWord, 12);
    parameter.SetDefaults(213);
    ASSERT_TRUE(parameter.Save(folder.widePath("p.par").c_str()));
    const std::vector<BYTE> expected = ParameterSet::FactoryFile();
    // A block file holds N, the block identifier and N words from word 4 on: (37 + 2) x 3 = 117
    // bytes.
    ASSERT_EQ(expected.size(), 117u);
    const std::string written = folder.read("p.par");
    EXPECT_EQ(std::vector<BYTE>(written.begin(), written.end()), expected);
    EXPECT_EQ(parameter.GetLength(), 37);
    EXPECT_TRUE(parameter.IsCrcValid());
    EXPECT_FALSE(parameter.Save(folder.widePath("missing/p.par").c_str()));
}

TEST(CParameterTest, SettersStoreTheirWordsOrRefuse) {
    struct Case {
        const char* name;
        std::function<BOOL(CParameter&)> set;
        BOOL stored;
        DWORD word;
        LONG value; // the word afterwards (the starting value 0x5A5A5 when refused)
    };
    // NaN fails every ordered comparison, so a range check that only looks for values too large or
    // too small would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Angles scale by 2^23 / 45 and are cut toward zero, so -0.5 degrees is -93206.76 and stores
    // -93206. An intensity above 0x444444 is clamped and still reported as stored, where the other
    // ranges refuse. A time-out of 0xFFFFFFFF would become -1 as a LONG, which fits a word, so it
    // must be refused before conversion. Setting the top bits of word 49 gives 0xF5A5A5, which
    // reads back sign-extended as -0x0A5A5B.
    const Case cases[] = {
        {"baud 230400", [](CParameter& p) { return p.SetBaudRate(230400); }, TRUE, 10, 7},
        {"baud 921600", [](CParameter& p) { return p.SetBaudRate(921600); }, TRUE, 10, 1},
        {"baud 921601", [](CParameter& p) { return p.SetBaudRate(921601); }, FALSE, 10, 0x5A5A5},
        {"baud 115199", [](CParameter& p) { return p.SetBaudRate(115199); }, FALSE, 10, 0x5A5A5},
        {"address 127", [](CParameter& p) { return p.SetAddress(127); }, TRUE, 9, 0xFF},
        {"address 128", [](CParameter& p) { return p.SetAddress(128); }, FALSE, 9, 0x5A5A5},
        {"intensity 0x500000", [](CParameter& p) { return p.SetIntensity(0x500000); }, TRUE, 15, 0x444444},
        {"intensity 0x123", [](CParameter& p) { return p.SetIntensity(0x123); }, TRUE, 15, 0x123},
        {"local address 15", [](CParameter& p) { return p.SetLocalAddress(15); }, TRUE, 12, 15},
        {"local address 16", [](CParameter& p) { return p.SetLocalAddress(16); }, FALSE, 12, 0x5A5A5},
        {"threshold 24", [](CParameter& p) { return p.SetThreshold(24); }, TRUE, 39, 24},
        {"threshold 25", [](CParameter& p) { return p.SetThreshold(25); }, FALSE, 39, 0x5A5A5},
        {"temperature 47", [](CParameter& p) { return p.SetTemperature(47); }, TRUE, 38, 47},
        {"temperature 48", [](CParameter& p) { return p.SetTemperature(48); }, FALSE, 38, 0x5A5A5},
        {"time-out 0x7FFFFF", [](CParameter& p) { return p.SetTimeout(0x7FFFFF); }, TRUE, 32, 0x7FFFFF},
        {"time-out 0x800000", [](CParameter& p) { return p.SetTimeout(0x800000); }, FALSE, 32, 0x5A5A5},
        {"time-out 0xFFFFFFFF", [](CParameter& p) { return p.SetTimeout(0xFFFFFFFF); }, FALSE, 32, 0x5A5A5},
        {"duty cycle 0.25", [](CParameter& p) { return p.SetDutyCycle(0.25); }, TRUE, 31, 0x200000},
        {"duty cycle 1.0", [](CParameter& p) { return p.SetDutyCycle(1.0); }, FALSE, 31, 0x5A5A5},
        {"duty cycle NaN", [nan](CParameter& p) { return p.SetDutyCycle(nan); }, FALSE, 31, 0x5A5A5},
        {"limit 22.5", [](CParameter& p) { return p.SetLimit(22.5); }, TRUE, 16, 0x400000},
        {"limit 45", [](CParameter& p) { return p.SetLimit(45.0); }, FALSE, 16, 0x5A5A5},
        {"offset phi -0.5", [](CParameter& p) { return p.SetOffsetPhi(-0.5); }, TRUE, 17, -93206},
        {"offset theta 44.9", [](CParameter& p) { return p.SetOffsetTheta(44.9); }, TRUE, 18, 8369966},
        {"offset theta NaN", [nan](CParameter& p) { return p.SetOffsetTheta(nan); }, FALSE, 18, 0x5A5A5},
        {"red on", [](CParameter& p) { return p.SetTrackingRed(TRUE); }, TRUE, 24, 0x5A5A5 | 0x100},
        {"local remote off", [](CParameter& p) { return p.SetLocalRemoteActive(FALSE); }, TRUE, 24,
         0x5A5A5 & ~0x10},
        {"cushion off", [](CParameter& p) { return p.SetCushion(FALSE); }, TRUE, 24, 0x5A5A5 & ~0x1},
        {"lin off", [](CParameter& p) { return p.SetLin(FALSE); }, TRUE, 24, 0x5A5A5 & ~0x4},
        {"geo on", [](CParameter& p) { return p.SetGeo(TRUE); }, TRUE, 24, 0x5A5A5 | 0x8},
        {"lut on", [](CParameter& p) { return p.SetLut(TRUE); }, TRUE, 24, 0x5A5A5 | 0x200},
        {"service geo on", [](CParameter& p) { return p.SetServiceGeo(TRUE); }, TRUE, 24, 0x5A5A5 | 0x8000},
        {"service lin off", [](CParameter& p) { return p.SetServiceLin(FALSE); }, TRUE, 24,
         0x5A5A5 & ~0x10000},
        {"bits of word 49", [](CParameter& p) { return p.SetBits(49, 0xF00000, TRUE); }, TRUE, 49, -0x0A5A5B},
        {"bits beyond", [](CParameter& p) { return p.SetBits(50, 1, TRUE); }, FALSE, 49, 0x5A5A5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CParameter parameter;
        for (DWORD word = 0; word < 50; ++word) {
            // A refused call must leave this mixed bit pattern alone, and a flag setter may change
            // just its own bit: geo on gives 0x5A5AD, cushion off 0x5A5A4.
            parameter.SetWord(word, 0x5A5A5);
        }
        EXPECT_EQ(c.set(parameter), c.stored);
        EXPECT_EQ(parameter.GetWord(c.word), c.value);
    }
}

TEST(CParameterTest, GettersReadTheirWords) {
    CParameter parameter = ParameterSet::Delivered();
    // Bit 7 is not part of the address, so 0xA3 reads as 0x23.
    parameter.SetWord(9, 0xA3);
    parameter.SetWord(10, 15);
    parameter.SetWord(12, 9);
    parameter.SetWord(15, 0x333333);
    // Angles are word / 2^23 x 45: -0x200000 is -0.25, hence -11.25 degrees.
    parameter.SetWord(17, -0x200000);
    parameter.SetWord(18, 0x100000);
    parameter.SetWord(20, 0x600000);
    parameter.SetWord(24, 0x18113);
    parameter.SetWord(31, 0x100000);
    parameter.SetWord(32, 30000);
    parameter.SetWord(34, -0x400000);
    parameter.SetWord(38, 31);
    parameter.SetWord(39, 7);
    EXPECT_EQ(parameter.GetAddress(), 0x23u);
    EXPECT_EQ(parameter.GetBaudRate(), 115200u);
    EXPECT_EQ(parameter.GetLocalAddress(), 9);
    EXPECT_EQ(parameter.GetIntensity(), 0x333333);
    EXPECT_DOUBLE_EQ(parameter.GetOffsetPhi(), -11.25);
    EXPECT_DOUBLE_EQ(parameter.GetOffsetTheta(), 5.625);
    // Slopes, duty cycle and filter are plain fractions without the factor 45: 0x600000 / 0x800000
    // = 0.75.
    EXPECT_DOUBLE_EQ(parameter.GetSlopeTheta(), 0.75);
    EXPECT_DOUBLE_EQ(parameter.GetDutyCycle(), 0.125);
    EXPECT_EQ(parameter.GetTimeout(), 30000);
    EXPECT_DOUBLE_EQ(parameter.GetFilter(), -0.5);
    EXPECT_EQ(parameter.GetTemperature(), 31);
    EXPECT_EQ(parameter.GetThreshold(), 7);
    // 0x18113: bits 0, 1, 4, 8, 15, 16.
    EXPECT_TRUE(parameter.IsCushion());
    EXPECT_FALSE(parameter.IsLin());
    EXPECT_FALSE(parameter.IsGeo());
    EXPECT_TRUE(parameter.IsLocalRemoteActive());
    EXPECT_TRUE(parameter.IsTrackingRed());
    EXPECT_FALSE(parameter.IsLut());
    EXPECT_TRUE(parameter.IsServiceGeo());
    EXPECT_TRUE(parameter.IsServiceLin());
}

TEST(CParameterTest, ABaudDivisorBelowZeroGivesNoRate) {
    CParameter parameter;
    // The rate is 1843200 / (word + 1). A word of -1 would divide by zero and lower ones would
    // give a negative rate, so both yield 0.
    const std::pair<LONG, DWORD> cases[] = {{0, 1843200}, {7, 230400}, {-1, 0}, {-0x7FFFFF, 0}};
    for (const auto& [divisor, baud] : cases) {
        parameter.SetWord(10, divisor);
        EXPECT_EQ(parameter.GetBaudRate(), baud) << divisor;
    }
}

TEST(CParameterTest, SerialNumbersTravelAsWindows1252) {
    CParameter parameter = ParameterSet::Delivered();
    WCHAR serial[9] = {};
    ASSERT_TRUE(parameter.GetSerialNumber(serial, 9));
    EXPECT_EQ(std::u16string(serial), u"KS000123");
    EXPECT_FALSE(parameter.GetSerialNumber(serial, 8));

    struct Case {
        const char16_t* text;
        DWORD size;
        BOOL stored;
        const char* bytes; // data bytes 12 to 20 afterwards
    };
    // A size below 9 or a null text is refused and leaves KS000123 in place. Short text is padded
    // with zeros, long text is cut to eight characters, and byte 20 stays 0 as the terminator.
    const Case cases[] = {
        {u"KS999999", 9, TRUE, "4B 53 39 39 39 39 39 39 00"},
        {u"KS1", 9, TRUE, "4B 53 31 00 00 00 00 00 00"},
        {u"\u00E9\u20AC", 9, TRUE, "E9 80 00 00 00 00 00 00 00"},
        {u"ABCDEFGHIJ", 11, TRUE, "41 42 43 44 45 46 47 48 00"},
        {u"KS999999", 8, FALSE, "4B 53 30 30 30 31 32 33 00"},
        {nullptr, 9, FALSE, "4B 53 30 30 30 31 32 33 00"},
    };
    for (const Case& c : cases) {
        CParameter changed(parameter);
        EXPECT_EQ(changed.SetSerialNumber(c.text, c.size), c.stored);
        EXPECT_EQ(std::vector<BYTE>(changed.GetData() + 12, changed.GetData() + 21),
                  RecordBytes::FromHex(c.bytes))
            << c.bytes;
    }
    CParameter accented;
    accented.SetSerialNumber(u"\u00E9\u20AC", 9);
    ASSERT_TRUE(accented.GetSerialNumber(serial, 9));
    // The explicit counts keep the trailing zeros in the comparison. The buffer held KS000123
    // before the call, so they show that its tail was overwritten.
    EXPECT_EQ(std::u16string(serial, 8), std::u16string(u"\u00E9\u20AC\0\0\0\0\0\0", 8));
}

TEST(CParameterTest, DiffersOnlyFromARecordOfTheSameLengthWithAnotherByte) {
    CParameter parameter = ParameterSet::Delivered();
    parameter.SetDefaults(216);
    const CParameter same(parameter);
    EXPECT_FALSE(parameter.Differs(&same));
    CParameter flagged(parameter);
    // Changes one bit, bit 8 of word 24, which lies in data byte 73.
    flagged.SetTrackingRed(TRUE);
    EXPECT_TRUE(parameter.Differs(&flagged));
    EXPECT_FALSE(parameter.Differs(nullptr));
    // Records of unequal length are not compared, so a FALSE from Differs does not prove that two
    // records are equal.
    Port::CParameterFile shorter(149);
    EXPECT_FALSE(parameter.Differs(&shorter));
    Port::CParameterFile other(150);
    EXPECT_TRUE(parameter.Differs(&other));
}

TEST(CParameterTest, ClonesAreWholeCopies) {
    CParameter parameter = ParameterSet::Delivered();
    parameter.SetDefaults(213);
    // The caller owns the clone and gives it up with Release.
    IParameter* clone = parameter.Clone();
    EXPECT_FALSE(parameter.Differs(static_cast<CParameter*>(clone)));
    EXPECT_EQ(clone->GetLength(), 37);
    clone->Release();
}

} // namespace
} // namespace Quorix::Device::Projector
