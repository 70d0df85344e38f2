/*
 * Compares conversions between UTF-16, UTF-8 and Windows-1252 with fixed results. UTF-16 survives
 * a trip through UTF-8 even where it holds unpaired surrogates, while malformed UTF-8 and
 * characters outside the code page are replaced, so those can't be turned back.
 */
#include "platform/win32/TextConversion.h"

#include <gtest/gtest.h>

namespace tvx {
namespace {

TEST(TextConversion, Utf16AndUtf8RoundTrip) {
    struct Case {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    };
    // Lone surrogates are encoded as three bytes like other units of their range, which strict
    // UTF-8 forbids. It keeps strings with unpaired units reversible.
    const Case cases[] = {
        {"empty", u"", ""},
        {"ascii", u"E57", "E57"},
        {"two-byte", u"M\u00FCller", "M\xC3\xBCller"},
        {"three-byte", u"\u20AC", "\xE2\x82\xAC"},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"lone high surrogate kept", std::u16string(1, char16_t(0xD800)), "\xED\xA0\x80"},
        {"lone low surrogate kept", std::u16string(1, char16_t(0xDFFF)), "\xED\xBF\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(TextConversion, MalformedUtf8BecomesReplacementCharacters) {
    // The literal is split because a hex escape takes every hex digit that follows, and "b" is
    // one.
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b"),
              u"a\uFFFDb");
    EXPECT_EQ(Utf8ToUtf16("\xC3"), u"\uFFFD");                               // truncated sequence
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");                     // overlong form
    EXPECT_EQ(Utf8ToUtf16("\xF4\x90\x80\x80"), u"\uFFFD\uFFFD\uFFFD\uFFFD"); // above U+10FFFF
}

TEST(TextConversion, Windows1252) {
    EXPECT_EQ(Cp1252ToUtf16(0x41), u'A');
    EXPECT_EQ(Cp1252ToUtf16(0x80), u'\u20AC');
    EXPECT_EQ(Cp1252ToUtf16(0x9F), u'\u0178');
    // 0x81 has no character in the code page and maps to the control of the same number, so the
    // byte isn't lost.
    EXPECT_EQ(Cp1252ToUtf16(0x81), u'\u0081');
    EXPECT_EQ(Cp1252ToUtf16(0xE9), u'\u00E9');
    EXPECT_EQ(Cp1252ToUtf8("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
}

// On the way back each UTF-16 unit without a byte becomes one question mark. The surrogate pair
// counts as two units, so three characters give four marks.
TEST(TextConversion, Windows1252Texts) {
    EXPECT_EQ(Cp1252ToUtf16(std::string_view("Caf\xE9 \x80\x81")), u"Caf\u00E9 \u20AC\u0081");
    EXPECT_EQ(Utf16ToCp1252(u"Caf\u00E9 \u20AC\u0081\u0178"), "Caf\xE9 \x80\x81\x9F");
    // Outside the code page: a C1 control it does not define, Greek, a surrogate pair.
    EXPECT_EQ(Utf16ToCp1252(u"\u0080\u03A9\U0001F600"), "????");
}

} // namespace
} // namespace tvx
