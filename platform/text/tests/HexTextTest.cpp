/*
 * Checks both overloads and both letter cases of HexText, that small bytes such as 0x00 and 0x09
 * keep their leading zero, and that no bytes give empty text.
 */
#include "platform/text/HexText.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

TEST(HexTextTest, TwoDigitsAByteInEitherCase) {
    const std::vector<unsigned char> bytes = {0x00, 0x0F, 0xA5, 0xFF, 0x10};
    EXPECT_EQ(tvx::HexText(bytes), "000FA5FF10");
    EXPECT_EQ(tvx::HexText(bytes, tvx::HexDigits::lower), "000fa5ff10");
    const std::vector<std::byte> raw = {std::byte{0xC3}, std::byte{0x09}};
    EXPECT_EQ(tvx::HexText(raw), "C309");
    EXPECT_EQ(tvx::HexText(std::vector<unsigned char>{}), "");
}

} // namespace
