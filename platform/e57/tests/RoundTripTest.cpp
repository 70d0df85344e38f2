// Writer -> reader round trips over the fixture kinds: every integer width, single and double
// floats, zero-bit fields, scaled integers, several scans with metadata, and packet layouts that put
// values across packet and page boundaries, with index and empty packets.
#include "platform/e57/tests/E57TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <unistd.h>

namespace e57::test {
namespace {

using testing::PacketLayout;

// The fixed seed repeats the same ranges and values on each run. Every width becomes one field of
// a single scan, so the 65 fields share packets and have to be kept apart by the reader.
TEST(RoundTrip, EveryIntegerWidthFrom0To64) {
    std::mt19937_64 random(2807);
    const size_t records = 3001;
    ScanSpec scan;
    for (unsigned w = 0; w <= 64; ++w) {
        // The random minimum lies from -2^61 up to 2^61 - 1. With a width of at most 61 bits the
        // maximum then stays below 2^62, so neither end can overflow.
        int64_t minimum = w == 64 ? INT64_MIN : static_cast<int64_t>(random() >> 2) - (int64_t{1} << 61);
        // At 63 bits a positive random minimum would push the maximum past INT64_MAX. Starting at
        // INT64_MIN + 5 keeps it in range: for w = 63 the maximum comes to 4.
        if (w >= 62 && w < 64) {
            minimum = INT64_MIN + 5;
        }
        // The width sets the range: w = 3 with a minimum of -5 gives a maximum of -5 + 7 = 2. The
        // addition is unsigned because a signed one could overflow, and 64 is a case of its own
        // because shifting a 64-bit value by 64 is undefined.
        const int64_t maximum =
            w == 0    ? minimum
            : w == 64 ? INT64_MAX
                      : static_cast<int64_t>(static_cast<uint64_t>(minimum) + ((uint64_t{1} << w) - 1));
        std::vector<int64_t> values;
        for (size_t i = 0; i < records; ++i) {
            const uint64_t span = static_cast<uint64_t>(maximum) - static_cast<uint64_t>(minimum);
            // Records 0 and 1 hold the two ends of the range, where a wrong bit count or sign
            // would show first. For the full 64-bit span, span + 1 would wrap to 0 and the
            // remainder would divide by zero, so the random number is taken whole.
            const uint64_t offset = i == 0   ? 0
                                    : i == 1 ? span
                                             : (span == ~uint64_t(0) ? random() : random() % (span + 1));
            values.push_back(static_cast<int64_t>(static_cast<uint64_t>(minimum) + offset));
        }
        scan.fields.push_back(Field::integer("w" + std::to_string(w), minimum, maximum, values));
    }
    // 97 values fill whole bytes only when the width is a multiple of 8, so the other widths end a
    // packet's values within a byte. The 3001 records make 30 packets of 97 and a last one of 91.
    scan.packets.recordsPerPacket = 97;
    FileSpec spec;
    spec.scans = {scan};
    ImageFile f = openBytes(testing::writeE57(spec).bytes);
    std::vector<std::string> names;
    for (const Field& field : scan.fields) {
        // The "#" asks readColumns for exact 64-bit integers, found under the plain name in
        // c.integers; names without it arrive as doubles in c.reals. Doubles could not hold the
        // wide values exactly.
        names.push_back("#" + field.name);
    }
    // A buffer of 1000 records is no multiple of 97, so reads stop in the middle of packets and
    // have to resume there.
    const Columns c = readColumns(f, 0, names, 1000);
    for (const Field& field : scan.fields) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(c.integers.at(field.name), field.integers);
    }
}

TEST(RoundTrip, SingleAndDoubleFloatsBitForBit) {
    const std::vector<double> doubles = {0.0,
                                         -0.0,
                                         1.5,
                                         -1e-310,
                                         1e308,
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::quiet_NaN(),
                                         0.1,
                                         123456.789};
    ScanSpec scan;
    scan.fields = {Field::real("d", doubles), Field::real("s", doubles, FieldType::Float)};
    FileSpec spec;
    spec.scans = {scan};
    ImageFile f = openBytes(testing::writeE57(spec).bytes);
    // Ten values through buffers of three: the last read that brings data is a partial one.
    const Columns c = readColumns(f, 0, {"d", "s"}, 3);
    for (size_t i = 0; i < doubles.size(); ++i) {
        SCOPED_TRACE(i);
        const double d = c.reals.at("d")[i];
        // The bytes are compared because == would accept 0.0 for -0.0 and would reject NaN against
        // itself.
        EXPECT_EQ(std::memcmp(&d, &doubles[i], sizeof d), 0) << d;
        // The single-precision field can only return what survives the narrowing: 0.1 comes back
        // as about 0.10000000149, and -1e-310 as -0.0.
        const double expected = static_cast<double>(static_cast<float>(doubles[i]));
        const double s = c.reals.at("s")[i];
        // A NaN's bits are not compared here, since they may change on the way through float and
        // back; being a NaN is enough.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(s));
        } else {
            EXPECT_EQ(std::memcmp(&s, &expected, sizeof s), 0) << s;
        }
    }
}

// The fields of the converter's benchmark scan, plus a scaled coordinate and a zero-bit field.
ScanSpec pointScan(size_t records, PacketLayout layout) {
    // The seed is fixed, so two calls with the same record count give the same values whatever the
    // layout. A failure in one layout only therefore points at the packets, not at the data.
    std::mt19937 random(99);
    std::uniform_real_distribution<double> coordinate(-50, 50);
    ScanSpec scan;
    std::vector<double> x, y, z, intensity;
    std::vector<int64_t> state, red, green, blue, scaled, zero;
    for (size_t i = 0; i < records; ++i) {
        x.push_back(coordinate(random));
        y.push_back(coordinate(random));
        z.push_back(coordinate(random));
        // Rounded to single precision before it is stored, so that the value read back from the
        // Float field can be compared exactly with this one.
        intensity.push_back(static_cast<float>(coordinate(random)));
        state.push_back(random() % 3);
        red.push_back(random() % 256);
        green.push_back(random() % 256);
        blue.push_back(random() % 256);
        // Raw values cover both declared limits, -1000000 and 1000000. The cast comes before the
        // subtraction because the generator's result is unsigned and would wrap below zero.
        scaled.push_back(static_cast<int64_t>(random() % 2000001) - 1000000);
        zero.push_back(7);
    }
    // The limits decide the bits per value: 0 to 2 takes 2 bits, 0 to 255 takes 8, the 2000001 raw
    // values of sphericalRange take 21, and rowIndex with equal limits takes none. With three
    // doubles and one float a record has 271 bits, so the fields fill at very different rates.
    scan.fields = {Field::real("cartesianX", x),
                   Field::real("cartesianY", y),
                   Field::real("cartesianZ", z),
                   Field::integer("cartesianInvalidState", 0, 2, state),
                   Field::real("intensity", intensity, FieldType::Float),
                   Field::integer("colorRed", 0, 255, red),
                   Field::integer("colorGreen", 0, 255, green),
                   Field::integer("colorBlue", 0, 255, blue),
                   Field::scaledInteger("sphericalRange", -1000000, 1000000, 0.001, 5, scaled),
                   Field::integer("rowIndex", 7, 7, zero)};
    scan.packets = layout;
    return scan;
}

// Reads the scan at `index` through buffers of `capacity` records and compares every field with
// its specification. The ASSERTs leave only this function, so a calling test goes on to its next
// step.
void expectSameRecords(const ImageFile& f, int64_t index, const ScanSpec& scan, size_t capacity) {
    std::vector<std::string> names;
    for (const Field& field : scan.fields) {
        // Plain integers are asked for as integers, while scaled integers and floats come as
        // doubles, the scaled ones with scale and offset already applied.
        names.push_back((field.type == FieldType::Integer ? "#" : "") + field.name);
    }
    const Columns c = readColumns(f, index, names, capacity);
    for (const Field& field : scan.fields) {
        SCOPED_TRACE(field.name);
        switch (field.type) {
        case FieldType::Integer:
            EXPECT_EQ(c.integers.at(field.name), field.integers);
            break;
        case FieldType::ScaledInteger: {
            const std::vector<double>& got = c.reals.at(field.name);
            // The sizes have to agree first, because the loop indexes both vectors by the same i.
            ASSERT_EQ(got.size(), field.integers.size());
            for (size_t i = 0; i < got.size(); ++i) {
                // Exact comparison of raw * scale + offset: with a scale of 0.001 and an offset of
                // 5, raw 1000 has to read as 6.
                ASSERT_EQ(got[i], static_cast<double>(field.integers[i]) * field.scale + field.offset) << i;
            }
            break;
        }
        default:
            // Vector equality would fail on a NaN, so the fields given to this helper must not
            // hold any.
            EXPECT_EQ(c.reals.at(field.name), field.reals);
            break;
        }
    }
}

TEST(RoundTrip, PacketLayoutsAndBufferCapacities) {
    struct Case {
        const char* name;
        PacketLayout layout;
    };
    // The layout's values are, in order, the records per packet, whether values may be cut across
    // packets, the empty packets after each data packet, and whether an index packet is written.
    const Case cases[] = {
        {"packets as full as they go", {}},
        {"one record per packet", {1, false, 0, false}},
        {"7 records per packet", {7, false, 0, false}},
        {"values cut across packets", {333, true, 0, false}},
        {"empty packet after every data packet", {0, false, 1, false}},
        {"index packet", {0, false, 0, true}},
        {"all of it", {61, true, 2, true}},
    };
    for (const Case& c : cases) {
        // One record per packet makes as many packets as records, so that case is kept to 500. The
        // names are compared as string views, since == on two char pointers compares addresses.
        // 10007 is prime, so neither the packet sizes nor the smaller buffers divide it.
        const ScanSpec scan =
            pointScan(std::string_view(c.name) == "one record per packet" ? 500 : 10007, c.layout);
        FileSpec spec;
        spec.scans = {scan};
        ImageFile f = openBytes(testing::writeE57(spec).bytes);
        // One image serves all capacities, each with a fresh pass over the points. 20000 is more
        // than the whole scan; 7 leaves a last read of 4 records out of 10007. Only the 500-record
        // case gets as far as capacity 1.
        for (const size_t capacity : {size_t{1}, size_t{7}, size_t{5000}, size_t{20000}}) {
            SCOPED_TRACE(std::string(c.name) + ", capacity " + std::to_string(capacity));
            if (capacity == 1 && scan.fields.front().reals.size() > 1000) {
                continue; // slow under the sanitizers and adds nothing over 7
            }
            expectSameRecords(f, 0, scan, capacity);
        }
    }
}

TEST(RoundTrip, ValuesCrossPacketAndPageBoundaries) {
    // Packets of 129 records with cutting allowed: the 2-bit and 21-bit fields do not end on a
    // byte there, so values are split between packets.
    const ScanSpec scan = pointScan(5000, {129, true, 0, false});
    FileSpec spec;
    spec.scans = {scan};
    const testing::WrittenFile written = testing::writeE57(spec);
    const auto& packets = written.scans[0].dataPacketPhysicalOffsets;
    // These two checks guard the test's premise. Were the file to shrink to a few packets, or to
    // under a hundred pages of 1024 bytes, the comparison below would pass without crossing many
    // boundaries.
    ASSERT_GT(packets.size(), 10u);
    ASSERT_GT(written.bytes.size(), 100u * 1024u);
    // The temporary image lives until the call returns, which is as long as the helper needs it.
    expectSameRecords(openBytes(written.bytes), 0, scan, 5000);
}

TEST(RoundTrip, SeveralScansWithMetadata) {
    FileSpec spec;
    ScanSpec first = pointScan(1234, {});
    first.name = "first";
    first.sensorVendor = "Vendor";
    first.sensorModel = "Model X";
    first.sensorSerialNumber = "SN-1";
    first.sensorHardwareVersion = "hw 2";
    first.sensorFirmwareVersion = "fw 3";
    first.temperature = 21.5;
    first.relativeHumidity = 40;
    first.atmosphericPressure = 101325;
    // A quarter turn about the z axis: the first number is the real part, the last is the z part
    // read back below.
    first.pose = testing::Pose{testing::Quaternion{0.7071067811865476, 0, 0, 0.7071067811865476},
                               testing::Translation{10, -20, 30.25}};
    first.acquisitionStart = testing::DateTime{1e9, 1};
    // The clock flag is left out here and set in acquisitionStart, so both forms of the optional
    // element are covered.
    first.acquisitionEnd = testing::DateTime{1e9 + 60, std::nullopt};
    first.cartesianBounds = testing::CartesianBounds{-50, 50, -49, 49, -48, 48};
    first.sphericalBounds = testing::SphericalBounds{0, 100, -1.5, 1.5, 0.0, 6.28};
    first.intensityLimits = testing::IntensityLimits{0, 2047, testing::LimitType::Integer};
    // The pairs are red, green and blue, each minimum first, so the green maximum is 254. Every
    // channel differs, which would expose a mix-up.
    first.colorLimits = testing::ColorLimits{0, 255, 1, 254, 2, 253, testing::LimitType::ScaledInteger, 0.5};
    // No field has values, so this scan has zero records. It stands between two filled ones to
    // show that it does not disturb the data after it.
    ScanSpec second;
    second.name = "empty";
    second.fields = {Field::real("cartesianX"), Field::real("cartesianY"), Field::real("cartesianZ")};
    second.intensityLimits = testing::IntensityLimits{0.25, 0.75, testing::LimitType::Float};
    ScanSpec third = pointScan(777, {50, false, 3, true});
    third.name = "third";
    spec.scans = {first, second, third};
    ImageFile f = openBytes(testing::writeE57(spec).bytes);

    const VectorNode data3D(f.root().get("/data3D"));
    // Checked with ASSERT because the children are fetched by index below.
    ASSERT_EQ(data3D.childCount(), 3);
    const StructureNode s(data3D.get(0));
    EXPECT_EQ(StringNode(s.get("name")).value(), "first");
    EXPECT_EQ(StringNode(s.get("sensorSerialNumber")).value(), "SN-1");
    EXPECT_EQ(StringNode(s.get("sensorFirmwareVersion")).value(), "fw 3");
    EXPECT_EQ(FloatNode(s.get("atmosphericPressure")).value(), 101325);
    EXPECT_EQ(FloatNode(s.get("pose/rotation/z")).value(), 0.7071067811865476);
    EXPECT_EQ(FloatNode(s.get("pose/translation/z")).value(), 30.25);
    EXPECT_EQ(FloatNode(s.get("acquisitionStart/dateTimeValue")).value(), 1e9);
    EXPECT_EQ(IntegerNode(s.get("acquisitionStart/isAtomicClockReferenced")).value(), 1);
    EXPECT_FALSE(s.isDefined("acquisitionEnd/isAtomicClockReferenced"));
    EXPECT_EQ(FloatNode(s.get("cartesianBounds/yMinimum")).value(), -49);
    EXPECT_EQ(FloatNode(s.get("sphericalBounds/azimuthEnd")).value(), 6.28);
    // The node's type follows the LimitType of the specification, so it is checked before the
    // value is read through the matching node class.
    EXPECT_EQ(s.get("intensityLimits/intensityMaximum").type(), E57_INTEGER);
    EXPECT_EQ(IntegerNode(s.get("intensityLimits/intensityMaximum")).value(), 2047);
    EXPECT_EQ(s.get("colorLimits/colorGreenMaximum").type(), E57_SCALED_INTEGER);
    // Compares the value with the scale applied, not the raw integer.
    EXPECT_EQ(ScaledIntegerNode(s.get("colorLimits/colorGreenMaximum")).scaledValue(), 254);
    const StructureNode empty(data3D.get(1));
    // Optional metadata that was not set has to be absent from the tree, not present with a
    // default value.
    EXPECT_FALSE(empty.isDefined("pose"));
    EXPECT_FALSE(empty.isDefined("sensorVendor"));
    EXPECT_EQ(FloatNode(empty.get("intensityLimits/intensityMinimum")).value(), 0.25);
    EXPECT_EQ(pointsOf(f, 1).childCount(), 0);
    // The list of read sizes includes the last read, which returns 0, so an empty scan gives
    // exactly one entry.
    EXPECT_EQ(readColumns(f, 1, {"cartesianX"}).readSizes, (std::vector<unsigned>{0}));

    expectSameRecords(f, 0, first, 5000);
    expectSameRecords(f, 2, third, 100);
}

TEST(RoundTrip, ZeroBitFieldsNeedNoData) {
    ScanSpec scan;
    Field constant = Field::integer("cartesianX", -3, -3);
    // The value comes from a function of the record number, so no vector of a million entries is
    // needed; the record count is then set by hand.
    constant.integerAt = [](uint64_t) { return int64_t{-3}; };
    Field scaled = Field::scaledInteger("cartesianY", 10, 10, 0.5, 1);
    scaled.integerAt = [](uint64_t) { return int64_t{10}; };
    scan.fields = {constant, scaled};
    scan.recordCount = 1000003;
    FileSpec spec;
    spec.scans = {scan};
    const testing::WrittenFile written = testing::writeE57(spec);
    // A million records in at most four pages of 1024 bytes: the size shows that the values
    // themselves took no space.
    EXPECT_LE(written.bytes.size(), 4096u);
    ImageFile f = openBytes(written.bytes);
    const Columns c = readColumns(f, 0, {"#cartesianX", "cartesianY"}, 100000);
    ASSERT_EQ(c.integers.at("cartesianX").size(), 1000003u);
    EXPECT_EQ(c.integers.at("cartesianX").back(), -3);
    // Raw 10 * 0.5 + 1 = 6, worked out from the limits alone.
    EXPECT_EQ(c.reals.at("cartesianY").front(), 6);
    // Ten reads of 100000, one of 3, and the last one that returns 0.
    EXPECT_EQ(c.readSizes.size(), 12u);
}

TEST(RoundTrip, LargeFileFromDisk) {
    // More pages than one block of the page reader holds, read through the file source.
    const ScanSpec scan = pointScan(60000, {});
    FileSpec spec;
    spec.scans = {scan};
    // The process id keeps test runs going on at the same time from writing to the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("e57-roundtrip-" + std::to_string(::getpid()) + ".e57"))
            .string();
    testing::writeE57File(path, spec);
    // 60000 records of 271 bits are about 2 MB, well above the limit that makes this test
    // worthwhile.
    EXPECT_GT(std::filesystem::file_size(path), 1024u * 1024u);
    {
        // The inner block destroys the image before the file is removed.
        ImageFile f(path, "r");
        expectSameRecords(f, 0, scan, 5000);
    }
    std::filesystem::remove(path);
}

} // namespace
} // namespace e57::test
