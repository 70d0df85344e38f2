/*
 * Covers the 24-bit word format, the CRC and the date encoding, then the block rules built on
 * them. In a block, word 2 holds the length N, the CRC covers words 2 to N + 2, and its value lies
 * in word N + 3. The block methods take N from the record itself, so the tests also give lengths
 * below zero or past its end.
 */
#include "projector/records/CParameterFile.h"
#include "projector/records/Crc16.h"
#include "projector/records/DspWord.h"
#include "projector/records/ModificationTime.h"
#include "projector/records/tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

namespace Quorix::Port {
namespace {

using RecordBytes::Fill;
using RecordBytes::FromHex;

TEST(DspWordTest, WordsAreLittleEndianAndSignExtendBit23) {
    struct Case {
        const char* bytes;
        LONG value;
        DWORD pattern;
    };
    // 00 00 80 is 0x800000 with bit 23 set, so it reads as 0x800000 - 0x1000000 = -0x800000, while
    // the pattern stays unsigned.
    const Case cases[] = {
        {"01 02 03", 0x030201, 0x030201},
        {"FF FF 7F", 0x7FFFFF, 0x7FFFFF},
        {"00 00 80", -0x800000, 0x800000},
        {"FF FF FF", -1, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        const std::vector<BYTE> bytes = FromHex(c.bytes);
        EXPECT_EQ(ReadDspWord(bytes.data()), c.value) << c.bytes;
        EXPECT_EQ(ReadDspWordPattern(bytes.data()), c.pattern) << c.bytes;
    }
}

TEST(DspWordTest, AWriteStoresTheLow24BitsOnlyWhenTheValueFits) {
    struct Case {
        LONG value;
        BOOL stored;
        const char* bytes;
    };
    // Writing stops at plus or minus 0x7FFFFF, so -0x800000 is refused although a read can return
    // it. A refusal leaves the three bytes as they were.
    const Case cases[] = {
        {0x7FFFFF, TRUE, "FF FF 7F"},  {-0x7FFFFF, TRUE, "01 00 80"},  {-1, TRUE, "FF FF FF"},
        {0x800000, FALSE, "AA BB CC"}, {-0x800000, FALSE, "AA BB CC"}, {0x1000000, FALSE, "AA BB CC"},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> word = FromHex("AA BB CC");
        EXPECT_EQ(WriteDspWord(word.data(), c.value), c.stored) << c.value;
        EXPECT_EQ(word, FromHex(c.bytes)) << c.value;
    }
}

TEST(DspWordTest, FractionsAndAnglesScaleBy2To23) {
    EXPECT_DOUBLE_EQ(FractionFromWord(0x400000), 0.5);
    EXPECT_DOUBLE_EQ(FractionFromWord(1), 1.1920928955078125e-7);
    EXPECT_DOUBLE_EQ(DegreesFromWord(0x400000), 22.5);
    EXPECT_EQ(WordFromFraction(0.5), 0x400000);
    EXPECT_EQ(WordFromFraction(-0.5), -0x400000);
    EXPECT_EQ(WordFromDegrees(41.4), 7717519); // 41.4 / 45 x 2^23 = 7717519.36
    EXPECT_EQ(WordFromDegrees(-0.0001), -18);  // -18.64, truncated toward zero
    EXPECT_EQ(WordFromDegrees(-0.000001), 0);
    // A fraction must lie strictly between -1 and 1: 1.0 x 2^23 = 0x800000 is one more than a word
    // holds.
    for (const double unfit : {1.0, -1.0, 2.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(WordFromFraction(unfit).has_value()) << unfit;
    }
    EXPECT_FALSE(WordFromDegrees(45.0).has_value());
}

TEST(Crc16Test, ArcCheckValue) {
    constexpr std::string_view text = "123456789";
    // 0xBB3D is the well-known CRC-16/ARC result for these nine digits; empty input leaves the
    // start value 0.
    EXPECT_EQ(Crc16({reinterpret_cast<const BYTE*>(text.data()), text.size()}), 0xBB3D);
    EXPECT_EQ(Crc16({}), 0);
}

TEST(ModificationTimeTest, DateAndTimeWordsDecodeAndEncode) {
    // The digits are day, month and two-digit year from 2000, so 150321 is 15 March 2021.
    const SYSTEMTIME decoded = DecodeModificationTime(15 * 10000 + 3 * 100 + 21, 123456);
    EXPECT_TRUE(RecordBytes::SameTime(decoded, SYSTEMTIME{2021, 3, 0, 15, 12, 34, 56, 0}));
    const SYSTEMTIME stamp{2024, 12, 3, 31, 23, 59, 58, 765};
    EXPECT_EQ(EncodeModificationDate(stamp), 311224);
    EXPECT_EQ(EncodeModificationTime(stamp), 235958);
}

TEST(CParameterDSPTest, StampingWritesTheLocalDateAndTimeIntoWords7And8) {
    CParameterFile block(30);
    // The fixed time must stay in scope until the stamp is taken. Its weekday and 789 milliseconds
    // have no place in the two words and come back as 0.
    const tvx::ScopedLocalTime fixed(SYSTEMTIME{2021, 3, 1, 15, 12, 34, 56, 789});
    block.StampModificationTime();
    EXPECT_EQ(block.GetWord(7), 150321);
    EXPECT_EQ(block.GetWord(8), 123456);
    SYSTEMTIME time{};
    EXPECT_EQ(block.GetModificationTime(&time), &time);
    EXPECT_TRUE(RecordBytes::SameTime(time, SYSTEMTIME{2021, 3, 0, 15, 12, 34, 56, 0}));
    EXPECT_EQ(block.GetModificationTime(nullptr), nullptr);
}

TEST(CParameterDSPTest, TheCrcCoversTheLengthWordAndThePayload) {
    // N = 2: words 2 to 4 checked, CRC in word 5.
    CParameterFile block(18);
    Fill(block, FromHex("123456 654321 020000 313233 343536 000000"));
    EXPECT_FALSE(block.IsCrcValid());
    ASSERT_TRUE(block.UpdateCrc());
    EXPECT_TRUE(block.IsCrcValid());
    // CRC-16/ARC of 02 00 00 31 32 33 34 35 36 is 0x49FD.
    EXPECT_EQ(block.GetWordPattern(5), 0x49FDu);
    for (const DWORD index : {0u, 1u}) {
        CParameterFile outside(block);
        outside.GetData()[3 * index] ^= 0x01;
        EXPECT_TRUE(outside.IsCrcValid()) << index;
    }
    for (DWORD index = 6; index < 18; ++index) {
        CParameterFile inside(block);
        inside.GetData()[index] ^= 0x01;
        EXPECT_FALSE(inside.IsCrcValid()) << index;
    }
    // All 24 bits of the CRC word are compared.
    block.GetData()[17] = 0x01;
    // Byte 17 is the top byte of word 5, which a 16-bit CRC leaves 0, so the low 16 bits still
    // match here.
    EXPECT_FALSE(block.IsCrcValid());
}

TEST(CParameterDSPTest, CheckUpdateAndBlockFileStayInsideTheRecord) {
    struct Case {
        LONG length;
        bool inside;
    };
    // 30 bytes: 10 words, so N may reach 6 (CRC in word 9).
    const Case cases[] = {{-1, false}, {-0x7FFFFF, false}, {0, true},
                          {6, true},   {7, false},         {0x7FFFFF, false}};
    // N = 0 is valid: the CRC then covers word 2 alone and lies in word 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CParameterFile block(30);
        ASSERT_TRUE(block.SetWord(CParameterDSP::kLengthWord, c.length));
        const CParameterFile before(block);
        EXPECT_EQ(block.UpdateCrc(), c.inside ? TRUE : FALSE);
        EXPECT_EQ(block.IsCrcValid(), c.inside ? TRUE : FALSE);
        EXPECT_EQ(block.ToBlockFile().has_value(), c.inside);
        if (!c.inside) {
            EXPECT_TRUE(std::equal(block.Bytes().begin(), block.Bytes().end(), before.Bytes().begin()));
        }
    }
    // With no length word to read, both CRC calls fail, while word reads give 0 and writes are
    // refused.
    CParameterFile empty(0);
    EXPECT_FALSE(empty.IsCrcValid());
    EXPECT_FALSE(empty.UpdateCrc());
    EXPECT_EQ(empty.GetWord(0), 0);
    EXPECT_FALSE(empty.SetWord(0, 1));
}

TEST(CParameterDSPTest, TheBlockFileHoldsNTheBlockIdentifierAndWords4On) {
    CParameterFile block(24);
    Fill(block, FromHex("140000 001000 030000 001000 AABBCC DDEEFF 112233 445566"));
    EXPECT_EQ(block.GetLength(), 3);
    // N = 3 gives 3 + 2 = 5 words, or 15 bytes: N, word 3 and words 4 to 6. Word 7 stays out.
    EXPECT_EQ(block.ToBlockFile(), FromHex("030000 001000 AABBCC DDEEFF 112233"));
}

TEST(CParameterDSPTest, ABlockIsTakenWhenItsHeaderCoversNAndFromTheThresholdOnItsCrcHolds) {
    struct Case {
        LONG header;
        LONG length;
        bool crcOk;
        LONG threshold;
        bool accepted;
    };
    // N = 5 is under the threshold 6, so a wrong CRC is tolerated; at N = 6 it is not. A header of
    // 5 does not cover N = 6, an equal one does.
    const Case cases[] = {
        {48, 5, false, 6, true}, {48, 6, false, 6, false}, {48, 6, true, 6, true},
        {5, 6, true, 6, false},  {6, 6, true, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.header << " " << c.length << " " << c.crcOk << " " << c.threshold);
        CParameterFile block(60);
        block.SetWord(CParameterDSP::kHeaderWord, c.header);
        block.SetWord(CParameterDSP::kLengthWord, c.length);
        block.SetWord(5, 0x123456);
        // Must follow the writes above, since the length and word 5 are in the checked range;
        // changing word 5 afterwards makes the stored CRC stale.
        block.UpdateCrc();
        if (!c.crcOk) {
            block.SetWord(5, 0x123457);
        }
        EXPECT_EQ(block.IsAccepted(c.threshold), c.accepted ? TRUE : FALSE);
    }
}

} // namespace
} // namespace Quorix::Port
