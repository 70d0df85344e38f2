/*
 * Formats a table of printf patterns with FormatPrintf and compares the returned strings, mixing
 * the platform's own forms, such as %I64d and %S, with standard ones. Wide text is expected back
 * as UTF-8.
 */
#include "platform/win32/PrintfFormat.h"
#include "platform/win32/WinTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintfFormatTest, PlatformFormsAreFormattedHere) {
    const LONGLONG big = 12345678901LL;
    // U+00E9 takes two bytes in UTF-8, the C3 A9 in the expected strings.
    const WCHAR* wide = u"Scan \u00E9";
    struct Case {
        // A label for the trace; the format that counts is the one in the call, which may hold
        // more text.
        const char* name;
        std::string actual;
        std::string expected;
    };
    // Widths count the whole field: %16I64d puts 14 blanks before the two characters of -5, and
    // %10.3f puts five before 1.500.
    const Case cases[] = {
        {"%I64d", tvx::FormatPrintf("%I64d", big), "12345678901"},
        {"%2I64d of %I64d", tvx::FormatPrintf("Scan: %2I64d of %I64d", 1LL, 3LL), "Scan:  1 of 3"},
        {"%16I64d", tvx::FormatPrintf("%16I64d", -5LL), "              -5"},
        {"%I64u", tvx::FormatPrintf("%I64u", 18446744073709551615ULL), "18446744073709551615"},
        {"%S", tvx::FormatPrintf("[%S]", wide), "[Scan \xC3\xA9]"},
        {"%ls", tvx::FormatPrintf("%ls!", wide), "Scan \xC3\xA9!"},
        {"%s", tvx::FormatPrintf("E57 file: %s", "C:\\a b.e57"), "E57 file: C:\\a b.e57"},
        {"%s:%d", tvx::FormatPrintf("Client address: %s:%d", "127.0.0.1", 5000),
         "Client address: 127.0.0.1:5000"},
        {"%10.3f", tvx::FormatPrintf("Elapsed Time: %10.3f seconds", 1.5),
         "Elapsed Time:      1.500 seconds"},
        {"%10.3lf", tvx::FormatPrintf("%10.3lf", 12.3456), "    12.346"},
        {"%-6s|", tvx::FormatPrintf("%-6s|", "ab"), "ab    |"},
        {"%.2s", tvx::FormatPrintf("%.2s", "abc"), "ab"},
        {"%*d", tvx::FormatPrintf("%*d", 4, 7), "   7"},
        {"%05d %+d %x %X %o", tvx::FormatPrintf("%05d %+d %x %X %o", 42, 3, 255, 255, 8),
         "00042 +3 ff FF 10"},
        {"%ld is 32-bit", tvx::FormatPrintf("%ld", static_cast<long>(-1)), "-1"},
        {"%zu is 64-bit", tvx::FormatPrintf("%zu", static_cast<std::size_t>(5000000000ULL)), "5000000000"},
        {"%c %C", tvx::FormatPrintf("%c %C", 'x', static_cast<unsigned>(u'\u00FC')), "x \xC3\xBC"},
        {"%%", tvx::FormatPrintf("100%%"), "100%"},
        {"null strings",
         tvx::FormatPrintf("%s %S", static_cast<const char*>(nullptr), static_cast<const WCHAR*>(nullptr)),
         "(null) (null)"},
    };
    for (const Case& c : cases) {
        // The results are already computed when the loop starts, so the trace is what ties a
        // failed comparison to its row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

} // namespace
