/*
 * Checks four records built from 24-bit words, low byte first: how words turn into values, when a
 * record is accepted and what it writes to a file. The tests set words by index or fill in raw
 * bytes, then read the result back through the record's own methods. Word 2 holds N and the CRC
 * sits in word N + 3, so changing N also moves the place where the CRC is expected. UpdateCrc
 * therefore has to follow the last change to N or to the bytes before the CRC.
 */
#include "projector/records/CGeoCorrection.h"
#include "projector/records/CLinearizationTable.h"
#include "projector/records/CParameter.h"
#include "projector/records/CStateSpaceControl.h"
#include "projector/records/tests/RecordBytes.h"

#include "geometry/system/tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace Quorix::Device::Projector {
namespace {

using RecordBytes::FromHex;

// A table on the straight line of slope 0.5: value(i) = (i - 64) / 128, word (i - 64) x 65536.
CLinearizationTable StraightTable() {
    CLinearizationTable table;
    for (LONG i = 0; i < 129; ++i) {
        table.SetWord(9 + static_cast<DWORD>(i), (i - 64) * 65536);
    }
    // The 129 values end at word 9 + 128 = 137, so the two trailing values follow in words 138 and
    // 139; 0x100000 / 0x800000 is 0.125.
    table.SetWord(138, 0x100000);
    table.SetWord(139, -0x100000);
    return table;
}

TEST(CLinearizationTableTest, TheSlopeOfAStraightTableIsItsLineAndItsDeviationsVanish) {
    CLinearizationTable table = StraightTable();
    // Writing words leaves the slope at 0 until ComputeSlope runs, so it has to be called after
    // the words are in place.
    EXPECT_EQ(table.GetSlope(), 0.0f);
    table.ComputeSlope();
    EXPECT_NEAR(table.GetSlope(), 0.5f, 1e-6);
    EXPECT_EQ(table.GetCount(), 129);
    EXPECT_DOUBLE_EQ(table.GetValue(0), -0.5);
    EXPECT_DOUBLE_EQ(table.GetValue(128), 0.5);
    for (const LONG i : {0, 30, 64, 100, 128}) {
        EXPECT_NEAR(table.GetDeviation(i), 0.0, 1e-6) << i;
    }
    EXPECT_DOUBLE_EQ(table.GetTrailingValue1(), 0.125);
    EXPECT_DOUBLE_EQ(table.GetTrailingValue2(), -0.125);
    // Index 129 would land on word 138, which holds 0.125, so reading 0 shows that the range ends
    // at 128.
    for (const LONG outside : {-1, 129}) {
        EXPECT_EQ(table.GetValue(outside), 0.0) << outside;
        EXPECT_EQ(table.GetDeviation(outside), 0.0) << outside;
    }
}

TEST(CLinearizationTableTest, OnlyValues30To98SetTheSlope) {
    CLinearizationTable table = StraightTable();
    // Both outliers would pull the same way if they counted: a value near 1 at 29 and one near -1
    // at 99 each give a term of about -64 / 35 = -1.83 instead of 0.5, so they cannot cancel out.
    table.SetWord(9 + 29, 0x7FFFFF);
    table.SetWord(9 + 99, -0x7FFFFF);
    table.ComputeSlope();
    EXPECT_NEAR(table.GetSlope(), 0.5f, 1e-6);
    // value(98) x 64 / 34 enters the sum of 68 terms.
    table.SetWord(9 + 98, 34 * 65536 + 0x10000);
    // Index 64 lies at distance 0 from the centre and gives no term, which leaves 68 of the 69
    // values from 30 to 98. The extra 0x10000 raises value(98) by 1/128, its term by 0.0147 and
    // the mean by 0.000216, far above the tolerance of 1e-6.
    table.ComputeSlope();
    EXPECT_NEAR(table.GetSlope(), 0.5 + 1.0 / 128 * 64 / 34 / 68, 1e-6);
    // The clone takes the computed slope along without a new ComputeSlope. The test holds it and
    // gives it back through Release, not delete.
    CLinearizationTable* copy = table.Clone();
    EXPECT_EQ(copy->GetSlope(), table.GetSlope());
    copy->Release();
}

TEST(CStateSpaceControlTest, ValuesAreFractionsButTheLastIsAnInteger) {
    CStateSpaceControl control;
    // Value i is word 6 + i, so the 20 values fill words 6 to 25. 0x400000 / 0x800000 gives 0.5,
    // while word 25 is read unscaled.
    control.SetWord(6, 0x400000);
    control.SetWord(24, -0x200000);
    control.SetWord(25, 7);
    EXPECT_DOUBLE_EQ(control.GetValue(0), 0.5);
    EXPECT_DOUBLE_EQ(control.GetValue(18), -0.25);
    EXPECT_DOUBLE_EQ(control.GetValue(19), 7.0);
    // Indexes outside 0 to 19 fall back on value 0, here 0.5.
    EXPECT_DOUBLE_EQ(control.GetValue(20), 0.5);
    EXPECT_DOUBLE_EQ(control.GetValue(-1), 0.5);
}

TEST(CStateSpaceControlTest, ItsOwnCheckNeedsTheNegatedSumAndTheMarkerOne) {
    CStateSpaceControl control;
    // N is 0x17 = 23, which puts the CRC in word 26, bytes 78 to 80, right behind the summed
    // bytes. Byte 17, the top byte of word 5, is the marker and is part of the sum.
    RecordBytes::Fill(control, FromHex("1E0000 007600 170000 007600 000000 000001"));
    control.GetData()[30] = 0x10; // within bytes 15 to 77
    control.GetData()[77] = 0x05;
    control.GetData()[90] = 0x70; // outside them
    // The summed bytes add up to 0x16, so byte 14 becomes 0xEA and the two give 0 modulo 256.
    control.GetData()[14] = static_cast<BYTE>(0 - (0x01 + 0x10 + 0x05));
    ASSERT_TRUE(control.UpdateCrc());
    EXPECT_TRUE(control.IsValid());
    EXPECT_TRUE(control.IsAccepted(CStateSpaceControl::kCheckThreshold));

    CStateSpaceControl sumWrong(control);
    sumWrong.GetData()[77] = 0x06;
    EXPECT_FALSE(sumWrong.IsValid());
    // A marker of 2 with a sum and a CRC that hold.
    CStateSpaceControl marker(control);
    marker.GetData()[17] = 0x02;
    // The sum is now 0x17 and byte 14 becomes 0xE9. With the CRC renewed as well, the marker is
    // the only thing left that can fail.
    marker.GetData()[14] = static_cast<BYTE>(0 - (0x02 + 0x10 + 0x05));
    ASSERT_TRUE(marker.UpdateCrc());
    EXPECT_TRUE(marker.IsCrcValid());
    EXPECT_FALSE(marker.IsValid());
}

TEST(CGeoCorrectionTest, FourFractionsAndIndexesOutsideReadTheFirst) {
    CGeoCorrection correction;
    const LONG words[] = {0x080000, -0x080000, 0x200000, 0x7FFFFF};
    for (DWORD i = 0; i < 4; ++i) {
        correction.SetWord(4 + i, words[i]);
    }
    EXPECT_DOUBLE_EQ(correction.GetValue(0), 0.0625);
    EXPECT_DOUBLE_EQ(correction.GetValue(1), -0.0625);
    EXPECT_DOUBLE_EQ(correction.GetValue(2), 0.25);
    EXPECT_DOUBLE_EQ(correction.GetValue(3), 0x7FFFFF / 8388608.0);
    // This differs from CLinearizationTable, where an index outside the range reads 0.
    EXPECT_DOUBLE_EQ(correction.GetValue(4), 0.0625);
    EXPECT_DOUBLE_EQ(correction.GetValue(-1), 0.0625);
}

TEST(DspRecordTest, SaveWritesTheRecordAsItStandsOrFailsWhenNPassesItsEnd) {
    ScratchFolder folder;
    CGeoCorrection correction;
    RecordBytes::Fill(correction,
                      FromHex("140000 007800 050000 007800 010203 040506 070809 0A0B0C 0D0E0F ABCDEF"));
    // The file is N, K and words 4 to N + 3, here 3 x 5 + 6 = 21 bytes. Words 0 and 3 are left
    // out, and so is word 9, which lies behind the CRC.
    ASSERT_TRUE(correction.Save(folder.widePath("geo.bin").c_str()));
    const std::string written = folder.read("geo.bin");
    // No new N, no new CRC: the stale CRC word (word 8) is written as it is.
    EXPECT_EQ(std::vector<BYTE>(written.begin(), written.end()),
              FromHex("050000 007800 010203 040506 070809 0A0B0C 0D0E0F"));

    correction.SetWord(2, 13); // 16 words hold N up to 12
    // The 50 data bytes hold words 0 to 15, and N = 13 would put the CRC in word 16.
    EXPECT_FALSE(correction.Save(folder.widePath("geo13.bin").c_str()));
    EXPECT_FALSE(correction.IsCrcValid());
    correction.SetWord(2, -3);
    EXPECT_FALSE(correction.Save(folder.widePath("geo-3.bin").c_str()));

    CStateSpaceControl control;
    control.SetWord(2, 29); // 33 words hold N up to 29
    EXPECT_TRUE(control.Save(folder.widePath("ss.bin").c_str()));
    EXPECT_EQ(folder.read("ss.bin").size(), 3u * 29 + 6);
    CLinearizationTable table;
    table.SetWord(2, 163); // 166 words hold N up to 162
    EXPECT_FALSE(table.Save(folder.widePath("lin.bin").c_str()));
}

TEST(DspRecordTest, LengthsAddressesAndThresholds) {
    struct Case {
        const char* name;
        Port::CParameterDSP* record;
        DWORD length;
        LONG threshold;
    };
    CParameter parameter;
    CLinearizationTable table;
    CStateSpaceControl control;
    CGeoCorrection correction;
    const Case cases[] = {
        {"parameter set", &parameter, 150, 36},
        {"linearization", &table, 500, 137},
        {"state space", &control, 100, 23},
        {"geometric correction", &correction, 50, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.record->GetDataLength(), c.length);
        // N one below the threshold: accepted with any CRC; at the threshold only with its CRC.
        c.record->SetWord(0, c.threshold);
        c.record->SetWord(2, c.threshold - 1);
        EXPECT_TRUE(c.record->IsAccepted(c.threshold));
        // Raising N by one moves the expected CRC one word on, where no matching value stands
        // until UpdateCrc writes it.
        c.record->SetWord(2, c.threshold);
        EXPECT_FALSE(c.record->IsAccepted(c.threshold));
        ASSERT_TRUE(c.record->UpdateCrc());
        EXPECT_TRUE(c.record->IsAccepted(c.threshold));
    }
    // The cases above spell the thresholds as numbers; these lines tie the class constants to the
    // same numbers.
    EXPECT_EQ(CParameter::kCheckThreshold, 36);
    EXPECT_EQ(CLinearizationTable::kCheckThreshold, 137);
    EXPECT_EQ(CStateSpaceControl::kCheckThreshold, 23);
    EXPECT_EQ(CGeoCorrection::kCheckThreshold, 5);
}

} // namespace
} // namespace Quorix::Device::Projector
