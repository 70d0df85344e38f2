/*
 * Checks reading of compressed vector records: batch sizes and the end of data, conversion and
 * scaling into the caller's buffers, strided layouts, and the errors for bad arguments, bad values
 * and bad prototypes. Files are written in memory, opened, and read either through readColumns,
 * which collects whole columns, or through a reader built directly on SourceDestBuffer objects. In
 * readColumns a field name starting with # asks for an int64 column and a plain name for a double
 * one. Error cases go through errorOf, which yields E57_SUCCESS when nothing is thrown.
 */
#include "platform/e57/tests/E57TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace e57::test {
namespace {

// One scan with a field of every kind, 12 records.
ImageFile mixedFile() {
    ScanSpec scan;
    std::vector<double> x, s;
    std::vector<int64_t> raw, red;
    for (int i = 0; i < 12; ++i) {
        // Quarters and halves are exact in binary, also in single precision, so the tests can
        // compare with EXPECT_EQ instead of a tolerance.
        x.push_back(i + 0.75);
        s.push_back(-2.5 * i);
        // Raw values run from -500 to 600, within the declared -1000 to 1000. With scale 0.5 and
        // offset 10 they stand for -240 to 310.
        raw.push_back(100 * i - 500);
        red.push_back(i * 20);
    }
    scan.fields = {Field::real("cartesianX", x), Field::real("intensity", s, FieldType::Float),
                   Field::scaledInteger("cartesianY", -1000, 1000, 0.5, 10, raw),
                   Field::integer("colorRed", 0, 255, red)};
    scan.extraXml = R"(<label type="String">x</label>)";
    FileSpec spec;
    spec.scans = {scan};
    return openBytes(testing::writeE57(spec).bytes);
}

TEST(CompressedVectorReader, ReadReturnsCapacityThenTheRestThenZero) {
    ImageFile f = mixedFile();
    const Columns c = readColumns(f, 0, {"cartesianX"}, 5);
    // Twelve records through a buffer of five: two full batches, the remaining two, then 0 to mark
    // the end.
    EXPECT_EQ(c.readSizes, (std::vector<unsigned>{5, 5, 2, 0}));
    CompressedVectorNode points = pointsOf(f, 0);
    std::vector<double> x(5);
    CompressedVectorReader reader = points.reader({SourceDestBuffer(f, "cartesianX", x.data(), 5)});
    EXPECT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.compressedVectorNode(), Node(points));
    while (reader.read() != 0) {
    }
    EXPECT_EQ(reader.read(), 0u); // stays at the end
    reader.close();
    EXPECT_FALSE(reader.isOpen());
    // A closed reader throws, so a caller cannot mistake it for one that has reached its end and
    // returns 0.
    EXPECT_EQ(errorOf([&] { reader.read(); }), E57_ERROR_READER_NOT_OPEN);
}

TEST(CompressedVectorReader, ConvertsAndScalesAsTheBufferAsks) {
    ImageFile f = mixedFile();
    const Columns scaled = readColumns(f, 0, {"cartesianX", "intensity", "cartesianY", "colorRed"});
    const Columns integers = readColumns(f, 0, {"#colorRed"});
    // The last argument turns scaling off, so cartesianY arrives as stored; the 5000 before it is
    // the buffer capacity.
    const Columns raw = readColumns(f, 0, {"cartesianY", "#cartesianX", "#intensity"}, 5000, false);
    const Columns rawInt = readColumns(f, 0, {"#cartesianY"}, 5000, false);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scaled.reals.at("cartesianX")[i], i + 0.75);
        EXPECT_EQ(scaled.reals.at("intensity")[i], -2.5 * i);
        // For record 1 the raw value is -400, giving -400 * 0.5 + 10 = -190.
        EXPECT_EQ(scaled.reals.at("cartesianY")[i], (100 * i - 500) * 0.5 + 10);
        EXPECT_EQ(scaled.reals.at("colorRed")[i], i * 20);
        EXPECT_EQ(integers.integers.at("colorRed")[i], i * 20);
        EXPECT_EQ(raw.reals.at("cartesianY")[i], 100 * i - 500);
        EXPECT_EQ(rawInt.integers.at("cartesianY")[i], 100 * i - 500);
        // Real values into integers are truncated toward zero.
        EXPECT_EQ(raw.integers.at("cartesianX")[i], i);
        // Record 1 holds -2.5 and becomes -2, not -3 as rounding down would give.
        EXPECT_EQ(raw.integers.at("intensity")[i], static_cast<int64_t>(-2.5 * i));
    }
    const Columns scaledInt = readColumns(f, 0, {"#cartesianY"});
    // Scaling comes before the conversion to integer, so record 1 gives -190 and not the raw -400.
    EXPECT_EQ(scaledInt.integers.at("cartesianY")[1], static_cast<int64_t>(-400 * 0.5 + 10));
}

// The stride is the size of the whole struct, so each field steps over the other members and three
// buffers fill one array of points.
TEST(CompressedVectorReader, StridedBuffersShareOneArray) {
    ImageFile f = mixedFile();
    struct Point {
        double x;
        double y;
        int64_t red;
    };
    std::vector<Point> points(4);
    CompressedVectorReader reader = pointsOf(f, 0).reader({
        SourceDestBuffer(f, "cartesianX", &points[0].x, points.size(), true, true, sizeof(Point)),
        SourceDestBuffer(f, "cartesianY", &points[0].y, points.size(), true, true, sizeof(Point)),
        SourceDestBuffer(f, "colorRed", &points[0].red, points.size(), true, true, sizeof(Point)),
    });
    ASSERT_EQ(reader.read(), 4u);
    // The second batch overwrites the first in place, so points[1] now holds record 5: x is 5.75,
    // y is (500 - 500) * 0.5 + 10 = 10 and red is 5 * 20 = 100.
    ASSERT_EQ(reader.read(), 4u);
    EXPECT_EQ(points[1].x, 5.75);
    EXPECT_EQ(points[1].y, (100 * 5 - 500) * 0.5 + 10);
    EXPECT_EQ(points[1].red, 100);
}

TEST(CompressedVectorReader, BufferAndReaderArgumentErrors) {
    ImageFile f = mixedFile();
    CompressedVectorNode points = pointsOf(f, 0);
    // Same content as f but a separate ImageFile: a buffer is tied to the file it was created for,
    // not to the field names it carries.
    ImageFile other = mixedFile();
    std::vector<double> a(10), b(10);
    std::vector<int64_t> n(10);
    struct Case {
        const char* name;
        std::function<void()> call;
        ErrorCode expected;
    };
    // Some errors come from the SourceDestBuffer constructor and others only from reader(), which
    // is where the buffers are compared with each other and with the prototype. The closing
    // entries are counterparts that must succeed without the conversion flag: raw integers into
    // int64 and scaled values into double.
    const Case cases[] = {
        {"no buffers", [&] { points.reader({}); }, E57_ERROR_BAD_API_ARGUMENT},
        {"null buffer", [&] { SourceDestBuffer(f, "cartesianX", static_cast<double*>(nullptr), 10); },
         E57_ERROR_BAD_API_ARGUMENT},
        {"zero capacity", [&] { SourceDestBuffer(f, "cartesianX", a.data(), 0); },
         E57_ERROR_BAD_API_ARGUMENT},
        {"stride below the element",
         [&] { SourceDestBuffer(f, "cartesianX", a.data(), 10, false, false, 4); },
         E57_ERROR_BAD_API_ARGUMENT},
        {"malformed path", [&] { SourceDestBuffer(f, "cartesian X", a.data(), 10); },
         E57_ERROR_BAD_PATH_NAME},
        {"sizes differ",
         [&] {
             // Each buffer is valid by itself; only the pair is refused, since one read() fills
             // all buffers with the same number of records.
             points.reader({SourceDestBuffer(f, "cartesianX", a.data(), 10),
                            SourceDestBuffer(f, "intensity", b.data(), 9)});
         },
         E57_ERROR_BUFFER_SIZE_MISMATCH},
        {"same field twice",
         [&] {
             // The leading slash makes the text differ but names the same field, so duplicates
             // have to be found after resolving the paths.
             points.reader({SourceDestBuffer(f, "cartesianX", a.data(), 10),
                            SourceDestBuffer(f, "/cartesianX", b.data(), 10)});
         },
         E57_ERROR_BUFFER_DUPLICATE_PATHNAME},
        {"unknown field", [&] { points.reader({SourceDestBuffer(f, "cartesianZ", a.data(), 10)}); },
         E57_ERROR_PATH_UNDEFINED},
        {"another file's buffer",
         [&] { points.reader({SourceDestBuffer(other, "cartesianX", a.data(), 10)}); },
         E57_ERROR_BAD_API_ARGUMENT},
        {"integer into double without conversion",
         [&] { points.reader({SourceDestBuffer(f, "colorRed", a.data(), 10)}); },
         E57_ERROR_CONVERSION_REQUIRED},
        {"float into int64 without conversion",
         [&] { points.reader({SourceDestBuffer(f, "cartesianX", n.data(), 10)}); },
         E57_ERROR_CONVERSION_REQUIRED},
        {"scaled value into int64 without conversion",
         [&] { points.reader({SourceDestBuffer(f, "cartesianY", n.data(), 10, false, true)}); },
         E57_ERROR_CONVERSION_REQUIRED},
        {"raw scaled integer into int64 needs none",
         [&] { points.reader({SourceDestBuffer(f, "cartesianY", n.data(), 10)}); }, E57_SUCCESS},
        {"scaled value into double needs none",
         [&] { points.reader({SourceDestBuffer(f, "cartesianY", a.data(), 10, false, true)}); }, E57_SUCCESS},
        {"integer into int64 needs none",
         [&] { points.reader({SourceDestBuffer(f, "colorRed", n.data(), 10)}); }, E57_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(c.call), c.expected);
    }
}

TEST(CompressedVectorReader, ValuesThatDoNotFitInt64AreErrors) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The largest int64 is about 9.22e18, so 1e19 and -1e19 lie just outside the range, while NaN
    // and infinity have no integer value at all.
    for (const double bad : {nan, 1e19, -1e19, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        ScanSpec scan;
        scan.fields = {Field::real("intensity", {1.0, bad})};
        FileSpec spec;
        spec.scans = {scan};
        ImageFile f = openBytes(testing::writeE57(spec).bytes);
        EXPECT_EQ(errorOf([&] { readColumns(f, 0, {"#intensity"}); }), E57_ERROR_VALUE_NOT_REPRESENTABLE);
        // The same data read as double must succeed, which shows that the error belongs to the
        // conversion and not to the stored value.
        EXPECT_EQ(errorOf([&] { readColumns(f, 0, {"intensity"}); }), E57_SUCCESS);
    }
    ScanSpec scan;
    // The raw values 0 and 10 fit easily, but 10 * 1e300 does not fit int64, so only the scaled
    // read fails and the raw read below succeeds.
    scan.fields = {Field::scaledInteger("x", 0, 10, 1e300, 0, {0, 10})};
    FileSpec spec;
    spec.scans = {scan};
    ImageFile f = openBytes(testing::writeE57(spec).bytes);
    EXPECT_EQ(errorOf([&] { readColumns(f, 0, {"#x"}); }), E57_ERROR_VALUE_NOT_REPRESENTABLE);
    EXPECT_EQ(readColumns(f, 0, {"#x"}, 5000, false).integers.at("x"), (std::vector<int64_t>{0, 10}));
}

// Starts from one valid file and swaps a piece of its XML for each case, so a failure can be put
// down to that one edit. The unchanged file is listed first as the control.
TEST(CompressedVectorReader, PrototypeAndCodecsChecks) {
    ScanSpec scan;
    scan.fields = {Field::real("cartesianX", {1, 2})};
    FileSpec spec;
    spec.scans = {scan};
    const testing::WrittenFile good = testing::writeE57(spec);
    const std::string xml = testing::xmlText(good);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = xml;
        const size_t at = text.find(from);
        // The expectation reports the missing text but does not stop the test; replace() then
        // throws std::out_of_range because the position is npos.
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        return testing::withXml(good, text).bytes;
    };
    // Must match the writer's output character for character, since replaced() searches for it as
    // plain text. Most cases keep this field and add the offending element after it.
    const std::string field = R"(<cartesianX type="Float" precision="double"/>)";
    struct Case {
        const char* name;
        std::vector<std::byte> bytes;
        ErrorCode expected;
    };
    // The codecs cases show that an empty vector and one naming bitPackCodec are both accepted,
    // while any other structure name, such as zip, is refused. Replacing the vector by a structure
    // fails with the same code.
    const Case cases[] = {
        {"unchanged", good.bytes, E57_SUCCESS},
        {"blob in the prototype", replaced(field, field + R"(<b type="Blob" fileOffset="0" length="0"/>)"),
         E57_ERROR_BAD_PROTOTYPE},
        {"compressed vector in the prototype",
         replaced(field, field + R"(<c type="CompressedVector" fileOffset="0" recordCount="0">)"
                                 R"(<prototype type="Structure"/></c>)"),
         E57_ERROR_BAD_PROTOTYPE},
        {"minimum above maximum", replaced(field, field + R"(<i type="Integer" minimum="5" maximum="4"/>)"),
         E57_ERROR_BAD_PROTOTYPE},
        {"codecs not a vector",
         replaced(R"(<codecs type="Vector" allowHeterogeneousChildren="1"/>)",
                  R"(<codecs type="Structure"/>)"),
         E57_ERROR_BAD_CODECS},
        {"another codec",
         replaced(R"(<codecs type="Vector" allowHeterogeneousChildren="1"/>)",
                  R"(<codecs type="Vector"><c type="Structure"><zip type="Structure"/></c></codecs>)"),
         E57_ERROR_BAD_CODECS},
        {"string field bound", replaced(field, field + R"(<cartesianZ type="String"/>)"),
         E57_ERROR_BAD_API_ARGUMENT},
        {"bit-pack codec named",
         replaced(R"(<codecs type="Vector" allowHeterogeneousChildren="1"/>)",
                  R"(<codecs type="Vector"><c type="Structure">)"
                  R"(<bitPackCodec type="Structure"/></c></codecs>)"),
         E57_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening, fetching the prototype and reading all happen inside errorOf, so a case passes
        // whichever of these steps raises the expected code.
        EXPECT_EQ(errorOf([&] {
                      ImageFile f = openBytes(c.bytes);
                      // A string field is allowed to stand in the prototype; the error comes from
                      // binding a numeric buffer to it. That case therefore has to read
                      // cartesianZ, while the others read cartesianX.
                      const bool hasString =
                          StructureNode(pointsOf(f, 0).prototype()).isDefined("cartesianZ");
                      readColumns(f, 0, {hasString ? "cartesianZ" : "cartesianX"});
                  }),
                  c.expected);
    }
}

} // namespace
} // namespace e57::test
