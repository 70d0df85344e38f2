/*
 * Pins down the text form of a ZArchive tree in both directions: one JSON line per node, a parent
 * before its children, holding path, name and typed keys. Write and Read turn the two stream
 * functions into string functions, so the tests compare whole texts or read a tree back and query
 * it. Round trips cover raw bytes, extreme doubles and a foreign locale. The refusal tests feed
 * malformed, misordered or oversized lines and expect ArchiveLinesError, in most cases with the
 * number of the offending line.
 */
#include "platform/vurav/ArchiveLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <sstream>

namespace {

std::string Write(const ZArchive& root) {
    // A new stream takes the global locale in force at this moment, which the locale test below
    // relies on.
    std::ostringstream out;
    WriteArchiveLines(out, root);
    return out.str();
}

std::unique_ptr<ZArchive> Read(const std::string& text) {
    std::istringstream in(text);
    return ReadArchiveLines(in);
}

TEST(ArchiveLinesTest, WritesNodesInPreorder) {
    ZArchive root;
    root.setName(ZString("R"));
    ZArchive& a = root.createChild();
    // With a precision of -1 the key is written with three elements, as 50.0 below; a precision of
    // 6 adds a fourth.
    a.storeDouble("c", 50, -1);
    // A byte stands for the code point of the same value: 0xE9 becomes U+00E9, which the line
    // holds as the UTF-8 bytes C3 A9.
    a.storeString("label", "Cam \xE9");
    a.storeInt("n", -4);
    a.createChild().storeDouble("p", -0.0, 6);
    // Created after the grandchild and also written after it, since the subtree of /0 is finished
    // before /1 begins.
    root.createChild();
    EXPECT_EQ(Write(root), "{\"node\":\"/\",\"name\":\"R\",\"keys\":[]}\n"
                           "{\"node\":\"/0\",\"name\":\"\",\"keys\":[[\"c\",\"d\",50.0],[\"label\",\"s\","
                           "\"Cam \xC3\xA9\"],[\"n\",\"i\",-4]]}\n"
                           "{\"node\":\"/0/0\",\"name\":\"\",\"keys\":[[\"p\",\"d\",-0.0,6]]}\n"
                           "{\"node\":\"/1\",\"name\":\"\",\"keys\":[]}\n");
}

TEST(ArchiveLinesTest, EveryByteAndDoubleSurvives) {
    ZArchive root;
    std::string bytes;
    // The counter is an int because an 8-bit one could not reach 256 to end the loop.
    for (int b = 0; b < 256; ++b) {
        bytes += static_cast<char>(b);
    }
    root.setName(ZString(bytes));
    root.storeString(bytes, bytes);
    const double values[] = {0.1, -0.0, 5e-324, 1.7976931348623157e308, INFINITY, -INFINITY};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        root.storeDouble("d" + std::to_string(i), values[i], -1);
    }
    // NaN is kept out of the table because it compares unequal to itself, so the EXPECT_EQ in the
    // loop would fail on it.
    root.storeDouble("nan", NAN, -1);
    const std::string text = Write(root);
    const std::unique_ptr<ZArchive> back = Read(text);
    EXPECT_EQ(back->getName(), bytes);
    EXPECT_EQ(back->readString(bytes, ""), bytes);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // The default 1 is not among the stored values, so a lost key cannot pass for a restored
        // one.
        const double v = back->readDouble("d" + std::to_string(i), 1);
        // The sign is checked on its own because -0.0 == 0.0 holds and the comparison below would
        // miss a lost minus.
        EXPECT_EQ(std::signbit(v), std::signbit(values[i]));
        EXPECT_EQ(v, values[i]);
    }
    EXPECT_TRUE(std::isnan(back->readDouble("nan", 0)));
    EXPECT_EQ(Write(*back), text);
}

TEST(ArchiveLinesTest, BadInputIsALineNumberedError) {
    const std::string root = "{\"node\":\"/\",\"name\":\"\",\"keys\":[]}\n";
    std::string deep = root, path;
    for (int level = 0; level < 65; ++level) {
        path += "/0";
        deep += "{\"node\":\"" + path + "\",\"name\":\"\",\"keys\":[]}\n";
    }
    // The line is the one where reading must stop, counted from 1, even for an empty text. The
    // cases include a second root, a child /1 without /0, a repeated /0, a grandchild without its
    // parent, a duplicate key, 2147483648 as one more than a 32-bit int holds, and U+4E00, which
    // does not fit one byte.
    const struct {
        std::string text;
        std::size_t line;
    } cases[] = {
        {"", 1},
        {"{\"node\":\"/\"", 1},
        {"{\"node\":\"/0\",\"name\":\"\",\"keys\":[]}\n", 1},
        {root + root, 2},
        {root + "{\"node\":\"/1\",\"name\":\"\",\"keys\":[]}\n", 2},
        {root + "{\"node\":\"/0\",\"name\":\"\",\"keys\":[]}\n{\"node\":\"/0\",\"name\":\"\",\"keys\":[]}\n",
         3},
        {root + "{\"node\":\"/0/0\",\"name\":\"\",\"keys\":[]}\n", 2},
        {"{\"node\":\"/\",\"name\":\"\",\"keys\":[[\"a\",\"i\",1],[\"a\",\"i\",2]]}\n", 1},
        {"{\"node\":\"/\",\"name\":\"\",\"keys\":[[\"a\",\"i\",1.5]]}\n", 1},
        {"{\"node\":\"/\",\"name\":\"\",\"keys\":[[\"a\",\"i\",2147483648]]}\n", 1},
        {"{\"node\":\"/\",\"name\":\"\",\"keys\":[[\"a\",\"s\",\"\\u4e00\"]]}\n", 1},
        {"{\"node\":\"/\",\"name\":\"\",\"keys\":[[\"a\",\"x\",1]]}\n", 1},
        {"{\"name\":\"\",\"node\":\"/\",\"keys\":[]}\n", 1},
        {"{\"node\":\"/\",\"name\":\"\",\"keys\":[]} x\n", 1},
        {deep, 66},
    };
    for (const auto& c : cases) {
        try {
            Read(c.text);
            ADD_FAILURE() << "accepted: " << c.text.substr(0, 200);
        } catch (const ArchiveLinesError& error) {
            EXPECT_EQ(error.line(), c.line) << error.what();
        }
    }
}

// A double written without a point reads as that number and is written back with one.
TEST(ArchiveLinesTest, AWholeNumberOfADoubleKeyIsThatDouble) {
    // The second value is 2^64 - 1, which a double cannot hold exactly; it is rounded to 2^64, as
    // is the literal it is compared with.
    const std::unique_ptr<ZArchive> back = Read(
        "{\"node\":\"/\",\"name\":\"\",\"keys\":[[\"a\",\"d\",1],[\"b\",\"d\",18446744073709551615]]}\n");
    EXPECT_EQ(back->readDouble("a", 0), 1.0);
    EXPECT_EQ(back->readDouble("b", 0), 18446744073709551615.0);
    EXPECT_NE(Write(*back).find("[\"a\",\"d\",1.0]"), std::string::npos) << Write(*back);
}

TEST(ArchiveLinesTest, ReadingAndWritingIgnoreTheGlobalLocale) {
    std::locale decimalComma;
    try {
        decimalComma = std::locale("fr_FR.ISO-8859-1");
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    const std::string text =
        "{\"node\":\"/\",\"name\":\"\",\"keys\":[[\"d\",\"d\",0.5],[\"e\",\"d\",1.5e+300]]}\n";
    // From here to the restore below, no exception of the reader may leave the test, or later
    // tests would run with the decimal comma; hence the catch around the round trip.
    const std::locale previous = std::locale::global(decimalComma);
    std::string written;
    try {
        written = Write(*Read(text));
    } catch (const ArchiveLinesError& error) {
        ADD_FAILURE() << error.what();
    }
    std::locale::global(previous);
    EXPECT_EQ(written, text);
}

TEST(ArchiveLinesTest, LineOver16MiBIsRefused) {
    // The name alone fills the limit, so the JSON around it takes the line over.
    std::string text =
        "{\"node\":\"/\",\"name\":\"" + std::string(kArchiveLinesMaxLine, 'a') + "\",\"keys\":[]}\n";
    EXPECT_THROW(Read(text), ArchiveLinesError);
}

} // namespace
