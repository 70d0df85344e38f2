/*
 * Checks CRC-32C in its portable, hardware and default forms, first against the published check
 * value and then hardware against portable over many lengths and alignments.
 */
#include "platform/e57/detail/Crc32c.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

namespace e57::detail {
namespace {

const std::byte* bytesOf(std::string_view s) {
    return reinterpret_cast<const std::byte*>(s.data());
}

TEST(Crc32c, CheckValueOfEveryVersion) {
    const std::string_view text = "123456789";
    EXPECT_EQ(crc32cPortable(bytesOf(text), text.size()), 0xE3069283u);
    EXPECT_EQ(crc32c(bytesOf(text), text.size()), 0xE3069283u);
    if (crc32cHasHardware()) {
        // The hardware form needs the processor's instruction, so it is called only after asking
        // for it.
        EXPECT_EQ(crc32cHardware(bytesOf(text), text.size()), 0xE3069283u);
    }
    // Empty input gives 0, even with a null pointer.
    EXPECT_EQ(crc32c(nullptr, 0), 0u);
}

TEST(Crc32c, HardwareAndTableAgreeOnEveryLengthAndAlignment) {
    if (!crc32cHasHardware()) {
        GTEST_SKIP() << "no CRC32 instruction on this processor";
    }
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(57);
    std::vector<std::byte> data(3100);
    for (std::byte& b : data) {
        b = static_cast<std::byte>(random());
    }
    // Eight starts cover each position within an 8-byte word.
    for (size_t start = 0; start < 8; ++start) {
        // Lengths 0 to 40 are tried one by one, then in steps of 37 to 44 depending on start.
        for (size_t size = 0; size + start <= data.size(); size += size < 40 ? 1 : 37 + start) {
            ASSERT_EQ(crc32cHardware(data.data() + start, size), crc32cPortable(data.data() + start, size))
                << "start " << start << " size " << size;
        }
    }
}

} // namespace
} // namespace e57::detail
