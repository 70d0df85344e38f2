/*
 * Checks the string class where it follows platform conventions: format codes, cutting by
 * position, and writing through a raw buffer.
 */
#include "platform/mfc/CString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CStringTest, FormatTakesThePlatformForms) {
    CString text;
    // I64 marks a 64-bit argument, and the width 2 pads 1 to " 1". The last number does not fit in
    // 32 bits.
    text.Format("Scan: %2I64d of %I64d, Total Point Count: %I64d", 1LL, 2LL, 20000000000LL);
    EXPECT_EQ(text, "Scan:  1 of 2, Total Point Count: 20000000000");
    text.AppendFormat(" %S", u"\u00FC");
    EXPECT_EQ(text.str(), "Scan:  1 of 2, Total Point Count: 20000000000 \xC3\xBC");
}

TEST(CStringTest, PartsByPosition) {
    const CString path("C:\\QZTemp\\scan.e57");
    const int slash = path.ReverseFind('\\');
    EXPECT_EQ(slash, 9);
    EXPECT_EQ(path.Mid(slash + 1), "scan.e57");
    EXPECT_EQ(path.Left(2), "C:");
    EXPECT_EQ(path.Right(3), "e57");
    EXPECT_EQ(path.Mid(3, 6), "QZTemp");
    EXPECT_EQ(path.Find("scan"), 10);
    EXPECT_EQ(path.Find('x'), -1);
    EXPECT_EQ(CString("noslash").ReverseFind('\\'), -1);
    // Positions outside the text give an empty string, not an error.
    EXPECT_EQ(path.Mid(40), "");
    EXPECT_EQ(path.Left(-1), "");
}

TEST(CStringTest, BufferWrittenInPlace) {
    CString text("abc");
    char* buffer = text.GetBuffer(6);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    buffer[3] = 'd';
    buffer[4] = '\0';
    // Without an argument the new length is taken from the terminator written above, giving 4; the
    // explicit 2 further down cuts "xbcd" to "xb".
    text.ReleaseBuffer();
    EXPECT_EQ(text, "abcd");
    text.GetBuffer(2)[0] = 'x';
    text.ReleaseBuffer(2);
    EXPECT_EQ(text, "xb");
}

} // namespace
