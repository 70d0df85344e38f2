/*
 * Pins the 24-bit word format, the block CRC and the contents of the default blocks to known
 * numbers. The first tests try the word and CRC helpers on small buffers. The later ones build
 * default blocks, mostly for firmware 216, and read them back through the same helpers, so they
 * rely on the first group.
 */
#include "sim/projector/DspWords.h"
#include "sim/projector/DefaultBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace Sim::Projector {
namespace {

TEST(DspWordsTest, Crc16ArcOfTheCheckText) {
    constexpr std::string_view text = "123456789";
    EXPECT_EQ(Crc16Arc({reinterpret_cast<const BYTE*>(text.data()), text.size()}), 0xBB3D);
}

TEST(DspWordsTest, WordsAreThreeBytesLeastSignificantFirst) {
    Bytes bytes(6);
    // Word 1 starts at byte 3, and the top byte 0xFF is dropped. Fractions scale by 2^23; angles
    // count 45 as full scale, so 41.4 becomes 0.92 and 0.92 * 2^23 = 7717519.36.
    PutWord(bytes, 1, 0xFF123456);
    EXPECT_EQ(bytes, (Bytes{0, 0, 0, 0x56, 0x34, 0x12}));
    EXPECT_EQ(GetWord(bytes, 1), 0x123456u);
    EXPECT_EQ(FractionWord(0.5), 0x400000u);
    EXPECT_EQ(AngleWord(41.4), 7717519u);
}

TEST(DspWordsTest, ALengthWordBeyondTheBlockFailsTheCheck) {
    Bytes block(3 * 8);
    PutWord(block, 2, 4); // N + 4 = 8 words: fits
    SealBlock(block);
    EXPECT_TRUE(BlockCrcHolds(block));
    // With N = 5 the CRC would be word 8, one past the end of the 8 words, so it has to come back
    // as 0 instead of being read.
    PutWord(block, 2, 5);
    EXPECT_FALSE(BlockCrcHolds(block));
    EXPECT_EQ(StoredBlockCrc(block), 0u);
    SealBlock(block); // stays inside the block
    EXPECT_FALSE(BlockCrcHolds(block));
}

// Every default block as the records check it: word 0 the capacity, words 1 and 3 the address, the
// length word, the CRC over words 2 to N + 2.
TEST(DefaultBlocksTest, EveryBlockPassesTheRecordsChecks) {
    struct Case {
        DWORD dsp;
        std::size_t bytes; // whole words of the record's length (500, 100 and 50 bytes leave a part)
        unsigned capacity;
        unsigned length;
    };
    const Case cases[] = {
        {0x0000, 72, 22, 20},    {0x1000, 72, 22, 20}, {0x7000, 498, 164, 137}, {0x7200, 150, 48, 37},
        {0x7400, 498, 164, 137}, {0x7600, 99, 31, 23}, {0x7700, 99, 31, 23},    {0x7800, 48, 14, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dsp);
        const Bytes block = DefaultBlock(*BlockAt(c.dsp), 216, 3, "KS000123");
        ASSERT_EQ(block.size(), c.bytes);
        EXPECT_EQ(GetWord(block, 0), c.capacity);
        EXPECT_EQ(GetWord(block, 1), c.dsp);
        EXPECT_EQ(GetWord(block, 2), c.length);
        EXPECT_EQ(GetWord(block, 3), c.dsp);
        EXPECT_GE(GetWord(block, 0), GetWord(block, 2));
        EXPECT_TRUE(BlockCrcHolds(block));
        const Bytes covered(block.begin() + 6, block.begin() + 3 * (c.length + 3));
        EXPECT_EQ(GetWord(block, c.length + 3), Crc16Arc(covered));
    }
}

TEST(DefaultBlocksTest, ParameterSetHoldsTheFactoryValues) {
    const Bytes block = DefaultBlock(*BlockAt(0x7200), 216, 3, "KS000123");
    const std::uint32_t expected[] = {
        48,       0x7200, 37,     0x7200,  0x30534B, 0x313030, 0x003332, 150321,  123456, 0x83,
        15,       0,      0,      0x20C4,  0xCCCCC,  0x444444, 7717519,  0,       0,      0x400000,
        0x400000, 0x4189, 0x4189, 0x1EB85, 0x21D,    0x6872B0, 0x6872B0, 0xCCCCC, 0,      0,
        0,        0xA3D7, 60000,  200,     0xA3D7,   0x599999, 0x200000, 0x28F5C, 47,     2,
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(GetWord(block, i), expected[i]) << "word " << i;
    }
    // Word 40 is left out because it holds the CRC (word N + 3 with N = 37); the rest of the block
    // is zero.
    for (std::size_t i = 41; i < 50; ++i) {
        EXPECT_EQ(GetWord(block, i), 0u) << "word " << i;
    }
    EXPECT_EQ(GetWord(DefaultBlock(*BlockAt(0x7200), 212, 3, "KS000123"), 15), 0xFFFu);
}

TEST(DefaultBlocksTest, LinearizationTableHasItsKnownSlope) {
    const Bytes block = DefaultBlock(*BlockAt(0x7000), 216, 3, "KS000123");
    double sum = 0.0;
    for (int i = 30; i <= 98; ++i) {
        // Shifting up and back down copies bit 23 into the top byte, so 0xFFFFFF becomes -1.
        const auto word = static_cast<std::int32_t>(GetWord(block, 9 + i) << 8) >> 8;
        // Entry 64 would divide by zero. Entries 30 to 98 reach 34 to each side of it, so whatever
        // is equal on both sides cancels, and the mean of the 68 quotients is the slope alone.
        if (i != 64) {
            sum += word / 8388608.0 * (64.0 / (i - 64));
        }
    }
    EXPECT_NEAR(sum / 68, linearizationSlope, 1e-5);
    const double middle = GetWord(block, 9 + 64) / 8388608.0;
    EXPECT_NEAR(middle, linearizationBow, 1e-6); // the bow lifts the middle
}

TEST(DefaultBlocksTest, StateSpaceBlockPassesItsByteCheck) {
    const Bytes block = DefaultBlock(*BlockAt(0x7600), 216, 3, "KS000123");
    unsigned sum = 0;
    for (std::size_t b = 15; b <= 77; ++b) {
        sum += block[b];
    }
    // Byte 14 brings the sum of bytes 14 to 77 to 0 modulo 256. It lies under the block CRC as
    // well.
    EXPECT_EQ(block[14], static_cast<BYTE>(0u - sum));
    EXPECT_EQ(block[17], 1);
}

} // namespace
} // namespace Sim::Projector
