/*
 * Checks conversions between bytes and UTF-16: CP_ACP acts as Windows-1252, CP_UTF8 as UTF-8, and
 * code page 932 is refused.
 */
#include "platform/win32/LastError.h"
#include "platform/win32/WinNls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePageConversionTest, AnsiIsWindows1252AndUtf8IsUtf8) {
    WCHAR wide[16];
    // "Mü€" in Windows-1252, with its terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "M\xFC\x80", -1, wide, 16), 4);
    EXPECT_EQ(std::u16string(wide), u"M\u00FC\u20AC");
    // Without a buffer the call only counts: three bytes make two UTF-16 units, so the one-unit
    // buffer below is too small.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "M\xC3\xBC", 3, nullptr, 0), 2);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "M\xC3\xBC", 3, wide, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    char narrow[16] = {};
    BOOL usedDefault = FALSE;
    // U+4E2D has no Windows-1252 byte and becomes the given '#', which sets usedDefault; the real
    // '?' stays.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u00FC\u4E2D?", 3, narrow, 16, "#", &usedDefault), 3);
    EXPECT_EQ(std::string(narrow, 3), "\xFC#?");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00FC", -1, narrow, 16, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(narrow), "\xC3\xBC");
    EXPECT_EQ(MultiByteToWideChar(932, 0, "x", 1, wide, 16), 0); // no other code page here
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace
