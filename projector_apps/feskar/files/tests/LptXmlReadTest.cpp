/*
 * Runs short inputs through the functions that read and write LPT text and compares the exact
 * results. Number cases sit in tables with one trace per input, and the locale test swaps the
 * global locale for a while to show that neither direction depends on it.
 */
#include "projector_apps/feskar/files/LptXmlRead.h"
#include "projector_apps/feskar/files/LptXmlText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <optional>

namespace {

TEST(LptXmlRead, IntegersAsAtoiReadsThem) {
    const struct {
        const char* text;
        // Text without digits is 0, whereas nullopt stands for a value beyond int.
        std::optional<int> value;
    } cases[] = {{"12", 12},
                 {"  -7x", -7},
                 {"+3", 3},
                 {"abc", 0},
                 {"", 0},
                 {"2147483647", 2147483647},
                 {"-2147483648", -2147483647 - 1},
                 {"2147483648", std::nullopt},
                 {"99999999999999999999", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(feskar::LeadingInt(c.text), c.value);
    }
}

TEST(LptXmlRead, RealsAreTheLeadingDecimalNumber) {
    const struct {
        const char* text;
        // "--1" gives 0 because only one sign is taken, and "1e-400" is too small for a double.
        double value;
    } cases[] = {{"1.5", 1.5}, {" -2.25e1mm", -22.5}, {"+.5", 0.5},  {"x", 0.0},
                 {"", 0.0},    {"1e-400", 0.0},       {"0x10", 0.0}, {"--1", 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(feskar::LeadingReal(c.text), c.value);
    }
    EXPECT_TRUE(std::isinf(feskar::LeadingReal("1e999")));
    // Kept out of the table because NaN is unequal to itself.
    EXPECT_TRUE(std::isnan(feskar::LeadingReal("nan")));
}

// A process locale with a decimal comma changes nothing in what is read or written.
TEST(LptXmlRead, NumbersIgnoreTheProcessLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The new locale takes ownership of the facet. The checks that follow don't end the test on
    // failure, so the old locale is restored in any case.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    EXPECT_EQ(feskar::LeadingReal("1.25"), 1.25);
    EXPECT_EQ(feskar::FixedText(-1.25), "-1.250000");
    std::locale::global(previous);
}

TEST(LptXmlRead, EncodingAndNesting) {
    EXPECT_EQ(feskar::AsUtf8("a\xC3\xA9"), "a\xC3\xA9");
    // E9 announces two more bytes that aren't there, so the text is read as Windows-1252.
    EXPECT_EQ(feskar::AsUtf8("a\xE9"), "a\xC3\xA9");
    EXPECT_EQ(feskar::AsUtf8("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xE2\x82\xAC"); // a surrogate is not UTF-8
    // c inside a is the deepest at 2: b closes itself, and the tags in the comment and the CDATA
    // section don't count.
    EXPECT_TRUE(feskar::NestingWithin("<a><b/><c x='>'><!-- <d> --><![CDATA[<e>]]></c></a>", 2));
    EXPECT_FALSE(feskar::NestingWithin("<a><b><c>", 2));
    // Siblings go back to depth 0 in between, so their number doesn't matter.
    EXPECT_TRUE(feskar::NestingWithin("<a></a><b></b><c></c>", 1));
}

TEST(LptXmlText, AttributeEscapesAndLineEnds) {
    EXPECT_EQ(feskar::AttributeText(std::string_view("a&b<c>d\"e'f")), "a&amp;b&lt;c&gt;d&quot;e'f");
    std::string out;
    feskar::AppendWithCrLf(out, "a\nb\n");
    EXPECT_EQ(out, "a\r\nb\r\n");
}

} // namespace
