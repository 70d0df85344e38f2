/*
 * Checks what scanning a PTX line yields in three formats: one int, up to three doubles, and a
 * point of four doubles followed by three ints. Tables of lines give the returned count, which is
 * -1 when the line holds only white space, 0 when its first value does not convert, and otherwise
 * the number of values stored. Outputs start from marker values, so a store beyond that count
 * shows up. A last test compares the scanner with the sscanf-based one on random lines.
 */
#include "ptx/FastLineScanner.h"
#include "ptx/testing/SscanfLineScanner.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tvx::test {
namespace {

using namespace std::string_view_literals;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kUnset = 7777.0; // a value no case converts

// Doubles are compared by bit pattern because == would take 0.0 for -0.0 and would reject a NaN
// against itself.
std::uint64_t Bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// Numbers too large for int still count as converted. 4294967297 is 2^32 + 1 and leaves 1.
// LONG_MAX ends in 32 one bits, which read as the int -1, and 99999999999999999999 gives the same
// because it is first limited to LONG_MAX. LONG_MIN ends in 32 zero bits and gives 0.
TEST(FastLineScanner, IntFormat) {
    struct Case {
        const char* name;
        std::string_view line;
        int count;
        int value; // 12345 when nothing is stored
    };
    const Case cases[] = {
        {"empty line is EOF", "", -1, 12345},
        {"white space only is EOF", " \t\r\n\v\f", -1, 12345},
        {"NUL ends the line", "\0 5"sv, -1, 12345},
        {"sign alone", "-", 0, 12345},
        {"plus alone", " +", 0, 12345},
        {"two signs", "--1", 0, 12345},
        {"letter", "x1", 0, 12345},
        {"plus sign", "+5", 1, 5},
        {"minus zero", "-0", 1, 0},
        {"leading white space, trailing letters", "\t\n 12x", 1, 12},
        {"stops at the decimal point", "1.9", 1, 1},
        {"no hexadecimal", "0x10", 1, 0},
        {"largest int", "2147483647", 1, 2147483647},
        {"smallest int", "-2147483648", 1, -2147483647 - 1},
        // Beyond int: strtol's long, then its low 32 bits.
        {"2^31 wraps", "2147483648", 1, -2147483647 - 1},
        {"2^32 + 1 wraps", "4294967297", 1, 1},
        {"-2^31 - 1 wraps", "-2147483649", 1, 2147483647},
        {"largest long", "9223372036854775807", 1, -1},
        {"beyond long saturates to LONG_MAX", "99999999999999999999", 1, -1},
        {"beyond long negative saturates to LONG_MIN", "-99999999999999999999", 1, 0},
        {"smallest long", "-9223372036854775808", 1, 0},
        {"very long", "123456789012345678901234567890123456789", 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, so a count of -1 or 0 also proves that the output was left
        // alone.
        int value = 12345;
        EXPECT_EQ(FastLineScanner::Instance().ScanInt(c.line, value), c.count);
        EXPECT_EQ(value, c.value);
    }
}

// Longer than the cursor's inline copy.
const std::string kLongLine = std::string(300, ' ') + "1 -2.5 3";

// An exponent that breaks off is used up with its number: in "1.5e+ 2 3" the e+ is gone and 2
// comes next. A word cut short fails instead: "infinit" stores nothing, while "infx" gives
// infinity and stops at the x. 2.4e-324 is less than half of the smallest subnormal, 4.94e-324, so
// it rounds to 0.
TEST(FastLineScanner, VectorFormat) {
    struct Case {
        const char* name;
        std::string_view line;
        int count;
        std::vector<double> values; // the converted ones, compared bit for bit
    };
    const Case cases[] = {
        {"empty line is EOF", "", -1, {}},
        {"white space only is EOF", "  \t\r\n", -1, {}},
        {"NUL first is EOF", "\0 1 2"sv, -1, {}},
        {"NUL ends the line", "1 2\0 3"sv, 2, {1, 2}},
        {"plain", "1.25 -2 3e2", 3, {1.25, -2, 300}},
        {"fourth value not read", "1 2 3 4", 3, {1, 2, 3}},
        {"white space around", " \t+1.25\v-2 3x", 3, {1.25, -2, 3}},
        {"two values", "1 2", 2, {1, 2}},
        {"no separator needed", "1-2+3", 3, {1, -2, 3}},
        {"dots", ".5 -.5 5.", 3, {0.5, -0.5, 5}},
        {"leading zeros", "00.5 -0 0e5", 3, {0.5, -0.0, 0}},
        {"decimal fractions", "0.1 0.2 0.3", 3, {0.1, 0.2, 0.3}},
        {"sign alone", "-", 0, {}},
        {"sign and dot", "+.", 0, {}},
        {"dot alone", ". 1 2", 0, {}},
        {"exponent without digits", ".e5", 0, {}},
        {"e without exponent is taken", "1.5e", 1, {1.5}},
        {"e and sign are taken", "1.5e+ 2 3", 3, {1.5, 2, 3}},
        {"second exponent stops", "1.5e5e3", 1, {150000}},
        {"capital E", "1E5 1e-2 3", 3, {1e5, 0.01, 3}},
        {"hexadecimal", "0x1p3 0X1.8p1 0x1P-3", 3, {8, 3, 0.125}},
        {"hexadecimal p is taken", "0x1p 2 3", 3, {1, 2, 3}},
        {"0x alone fails", "0x", 0, {}},
        {"signed 0x alone fails", "-0x 1", 0, {}},
        {"0x without digit", "0xg", 0, {}},
        {"0x and a dot is zero", "0x. -0x.", 2, {0, -0.0}},
        {"nan", "nan NaN -nan", 3, {kNaN, kNaN, -kNaN}},
        {"nan takes no parentheses", "nan(123) 1 2", 1, {kNaN}},
        {"na", "na", 0, {}},
        {"n", "n 1", 0, {}},
        {"inf", "inf +INF -Infinity", 3, {kInf, kInf, -kInf}},
        {"inf followed by letters", "infx 1 2", 1, {kInf}},
        {"infinit fails", "infinit", 0, {}},
        {"i", "-i", 0, {}},
        {"overflow", "1e999 -1e999 1e400", 3, {kInf, -kInf, kInf}},
        {"underflow", "1e-400 -1e-400 2.4e-324", 3, {0, -0.0, 0}},
        {"subnormal",
         "4.9e-324 2.2250738585072011e-308",
         2,
         {4.9406564584124654e-324, 2.2250738585072011e-308}},
        {"more digits than the fast path",
         "3.14159265358979323846264338327950288 9007199254740993",
         2,
         {3.141592653589793, 9007199254740992.0}},
        {"large exponents",
         "1e22 1e23 123456789012345678901234567890e-10",
         3,
         {1e22, 1e23, 12345678901234567890.0}},
        {"zero with a huge exponent", "0e999999999", 1, {0}},
        {"long line", kLongLine, 3, {1, -2.5, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double values[3] = {kUnset, kUnset, kUnset};
        EXPECT_EQ(FastLineScanner::Instance().ScanVector(c.line, values), c.count);
        for (std::size_t i = 0; i < 3; ++i) {
            // Slots past the listed values must still hold the marker: "1 2" lists two, so
            // values[2] has to stay 7777.
            const double expected = i < c.values.size() ? c.values[i] : kUnset;
            EXPECT_EQ(Bits(values[i]), Bits(expected))
                << "value " << i << ": " << values[i] << " expected " << expected;
        }
    }
}

// The fifth to seventh values are scanned as ints. In "1 2 3 0.5 1.5 6 7" the fifth takes the 1,
// the sixth meets ".5" and fails, so the count is 5 and green and blue keep -9.
TEST(FastLineScanner, PointFormat) {
    struct Case {
        const char* name;
        std::string_view line;
        int count;
        PtxPointValues expected;
    };
    const PtxPointValues u{kUnset, kUnset, kUnset, kUnset, -9, -9, -9};
    const Case cases[] = {
        {"position", "1 2 3", 3, {1, 2, 3, kUnset, -9, -9, -9}},
        {"intensity", "1 2 3 0.5\r", 4, {1, 2, 3, 0.5, -9, -9, -9}},
        {"colour", "1 2 3 0.5 10 -20 300", 7, {1, 2, 3, 0.5, 10, -20, 300}},
        {"five values", "1 2 3 0.5 10", 5, {1, 2, 3, 0.5, 10, -9, -9}},
        {"fractional colour stops at the dot", "1 2 3 0.5 1.5 6 7", 5, {1, 2, 3, 0.5, 1, -9, -9}},
        {"eighth value not read", "1 2 3 4 5 6 7 8", 7, {1, 2, 3, 4, 5, 6, 7}},
        {"blank", "", -1, u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtxPointValues v = u;
        EXPECT_EQ(FastLineScanner::Instance().ScanPoint(c.line, v), c.count);
        EXPECT_EQ(Bits(v.x), Bits(c.expected.x));
        EXPECT_EQ(Bits(v.y), Bits(c.expected.y));
        EXPECT_EQ(Bits(v.z), Bits(c.expected.z));
        EXPECT_EQ(Bits(v.intensity), Bits(c.expected.intensity));
        EXPECT_EQ(v.red, c.expected.red);
        EXPECT_EQ(v.green, c.expected.green);
        EXPECT_EQ(v.blue, c.expected.blue);
    }
}

// Lines made of the awkward pieces above in random order, against glibc's sscanf.
TEST(FastLineScanner, AgreesWithSscanfOnMixedLines) {
    // The NUL piece needs its sv suffix: a view made from the plain literal would end before the
    // NUL and be empty.
    const std::string_view pieces[] = {
        "0",
        "-0",
        "1.5",
        "1.5e",
        "e",
        "1e+",
        "-",
        "+",
        ".",
        "0x",
        "0x1p3",
        "0X.",
        "p",
        "nan",
        "-NAN",
        "inf",
        "infinit",
        "INFINITY",
        "(1)",
        "x",
        "12345678901234567890",
        "1e400",
        "1e-400",
        "4.9e-324",
        "2147483648",
        "-99999999999999999999",
        "255",
        "0.25",
        "\0"sv,
        "\r",
    };
    // The empty separator lets neighbours fuse into new numbers: 1.5e, - and 255 in a row make
    // 1.5e-255.
    const std::string_view separators[] = {"", " ", "\t", "  "};
    // A fixed seed and the plain generator output reduced by % give the same lines on each run,
    // whatever standard library is used; the library's distributions would not promise that.
    std::mt19937 random(20261217);
    const FastLineScanner& fast = FastLineScanner::Instance();
    const SscanfLineScanner reference;
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        // Zero to eight pieces: none makes an empty line, and eight can hold one value more than a
        // point takes.
        const int count = static_cast<int>(random() % 9);
        for (int i = 0; i < count; ++i) {
            line += separators[random() % std::size(separators)];
            line += pieces[random() % std::size(pieces)];
        }
        SCOPED_TRACE(line);
        PtxPointValues a{kUnset, kUnset, kUnset, kUnset, -9, -9, -9};
        // Both start alike, so a field that only one scanner stores into differs afterwards.
        PtxPointValues b = a;
        ASSERT_EQ(fast.ScanPoint(line, a), reference.ScanPoint(line, b));
        ASSERT_EQ(Bits(a.x), Bits(b.x));
        ASSERT_EQ(Bits(a.y), Bits(b.y));
        ASSERT_EQ(Bits(a.z), Bits(b.z));
        ASSERT_EQ(Bits(a.intensity), Bits(b.intensity));
        ASSERT_EQ(a.red, b.red);
        ASSERT_EQ(a.green, b.green);
        ASSERT_EQ(a.blue, b.blue);
        // The same line also goes through the int format, where a leading 2147483648 has to wrap
        // in both scanners alike.
        int i = -9, j = -9;
        ASSERT_EQ(fast.ScanInt(line, i), reference.ScanInt(line, j));
        ASSERT_EQ(i, j);
    }
}

} // namespace
} // namespace tvx::test
