/*
 * Checks the conversion in-process, from a described E57 file to the records of the converted one.
 * A test fills a ScanSpec, wraps it in a FileSpec and passes it to ConvertSpec; it then compares
 * the file read back, the counters and what the fake display collected. The options in names must
 * be set before the conversion. The display and the options keep their state within a test, so
 * loops over cases set them anew each time. The cases cover header fields, colour and intensity,
 * invalid states, and conversions that fail or are cancelled.
 */
#include "pointcloud/brivo/tests/ConversionFixture.h"
#include "pointcloud/conversion/CancelFlag.h"
#include "pointcloud/conversion/ConversionResources.h"

#include <cmath>
#include <fstream>
#include <numbers>

namespace tvx::test {
namespace {

using e57::testing::ColorLimits;
using e57::testing::Field;
using e57::testing::FieldType;
using e57::testing::FileSpec;
using e57::testing::IntensityLimits;
using e57::testing::LimitType;
using e57::testing::ScanSpec;

// Entry i of the three vectors together forms point i, so they should have equal lengths.
ScanSpec Cartesian(std::vector<double> xs, std::vector<double> ys, std::vector<double> zs) {
    ScanSpec scan;
    scan.fields = {Field::real("cartesianX", std::move(xs)), Field::real("cartesianY", std::move(ys)),
                   Field::real("cartesianZ", std::move(zs))};
    return scan;
}

FileSpec OneScan(const ScanSpec& scan) {
    FileSpec file;
    file.scans = {scan};
    return file;
}

TEST_F(ConversionTest, CartesianScanWithPoseAndHeader) {
    ScanSpec scan = Cartesian({1, 2}, {0, 0}, {0, 5});
    // The two UTF-8 bytes of the umlaut must arrive in the header unchanged.
    scan.sensorVendor = "M\xC3\xBCller";
    scan.sensorModel = "X";
    scan.sensorSerialNumber = "S";
    scan.sensorHardwareVersion = "H";
    scan.sensorFirmwareVersion = "F";
    scan.temperature = 21.5;
    scan.relativeHumidity = 40;
    scan.atmosphericPressure = 1013;
    // 90 degrees about z, then moved by (10, 20, 30).
    scan.pose = e57::testing::Pose{e57::testing::Quaternion{std::sqrt(0.5), 0, 0, std::sqrt(0.5)},
                                   e57::testing::Translation{10, 20, 30}};
    scan.acquisitionStart = e57::testing::DateTime{100.5, 1};
    // Leaves the atomic clock flag out; the header then holds 0 for it.
    scan.acquisitionEnd = e57::testing::DateTime{200.5, std::nullopt};
    scan.cartesianBounds = e57::testing::CartesianBounds{1, 2, 0, 0, 0, 5};
    // The last value is absent, and the conversion still succeeds. A missing Cartesian bound, in
    // contrast, is a read error, as MissingRequiredElementIsAReadError shows.
    scan.sphericalBounds = e57::testing::SphericalBounds{1, 5, -1, 1, 0.5, std::nullopt};
    // The option constants count from 1 and the array from 0, hence the subtraction.
    names.m_options[tvxE57FileNames::kHeaderOption - 1] = 7;
    ConvertSpec(OneScan(scan));

    const Converted out = ReadBack();
    EXPECT_EQ(out.schema.m_sourceFormat, "ASTM E57 3D Imaging Data File");
    EXPECT_EQ(out.schema.m_sourceMajorVersion, 1);
    EXPECT_EQ(out.schema.m_sourceMinorVersion, 0);
    ASSERT_EQ(out.records.size(), 1u);
    const tvxE57DataHeader& h = out.records[0].header;
    EXPECT_EQ(h.m_strings[2], "M\xC3\xBCller");
    EXPECT_EQ(h.m_strings[3], "X");
    EXPECT_EQ(h.m_strings[4], "S");
    EXPECT_EQ(h.m_strings[5], "H");
    EXPECT_EQ(h.m_strings[7], "F");
    // Nothing in this scan description supplies the string, so it stays empty.
    EXPECT_EQ(h.m_strings[0], "");
    EXPECT_EQ(h.m_temperature, 21.5);
    EXPECT_EQ(h.m_atmosphericPressure, 1013);
    EXPECT_EQ(h.m_option, 7);
    EXPECT_EQ(h.m_scanIndex, 0);
    EXPECT_EQ(h.m_colorMode, 0);
    EXPECT_EQ(h.m_acquisitionStart.dateTimeValue, 100.5);
    EXPECT_EQ(h.m_acquisitionStart.isAtomicClockReferenced, 1);
    EXPECT_EQ(h.m_acquisitionEnd.isAtomicClockReferenced, 0);
    EXPECT_EQ(h.m_cartesianBounds.zMaximum, 5);
    EXPECT_EQ(h.m_sphericalBounds.azimuthStart, 0.5);
    EXPECT_EQ(h.m_pose.translationY, 20);
    ASSERT_EQ(out.records[0].points.size(), 2u);
    const tvxE57Point& p = out.records[0].points[1]; // (2, 0, 5) turned to (0, 2, 5), then moved
    EXPECT_NEAR(p.x, 10, 1e-12);
    EXPECT_NEAR(p.y, 22, 1e-12);
    EXPECT_NEAR(p.z, 35, 1e-12);
    // The scan has neither colour nor intensity, which leaves its points white.
    EXPECT_EQ(p.red, 255);
    EXPECT_EQ(p.tag, 0x11);

    EXPECT_EQ(display.messages, std::vector<std::string>{"File has been successfully read"});
    EXPECT_EQ(display.answers, 1);
    EXPECT_EQ(display.progress, 100);
    EXPECT_EQ(display.texts[IDC_FILE_TEXT], "E57 file: " + names.m_sourcePath.str()); // no backslash
    // The display counts scans from 1, while m_scanIndex in the header starts at 0.
    EXPECT_EQ(display.texts[IDC_SCAN_TEXT], "Scan:  1 of 1, Total Point Count: 2");
    EXPECT_EQ(display.texts[IDC_VALID_TEXT], "               2");
    EXPECT_EQ(display.texts[IDC_TOTAL_TEXT], "               2");
    EXPECT_NE(display.texts[IDC_ELAPSED_TEXT].find("seconds [DONE]"), std::string::npos);
}

TEST_F(ConversionTest, MissingOptionalElementsKeepDefaults) {
    ConvertSpec(OneScan(Cartesian({1}, {2}, {3})));
    const Converted out = ReadBack();
    ASSERT_EQ(out.records.size(), 1u);
    const tvxE57DataHeader& h = out.records[0].header;
    // Without a pose the header holds the identity: rotation w is 1 and the translation is 0, so
    // point (1, 2, 3) comes out unmoved.
    EXPECT_EQ(h.m_pose.rotation.w, 1);
    EXPECT_EQ(h.m_pose.translationX, 0);
    EXPECT_EQ(h.m_strings[2], "");
    EXPECT_EQ(out.records[0].points[0], (tvxE57Point{1, 2, 3, 0x11, 255, 255, 255}));
}

// A file with an empty list of scans counts as converted and is answered. One whose data3D is
// absent or of the wrong type gives its own message and no answer. In all three cases the schema
// is in the output.
TEST_F(ConversionTest, FilesWithoutScans) {
    struct Case {
        const char* name;
        FileSpec file;
        std::vector<std::string> messages;
        int answers;
    };
    FileSpec noData3D;
    noData3D.writeData3D = false;
    FileSpec notAVector;
    // Suppresses the writer's own data3D, so that the Structure added below is the only element of
    // that name.
    notAVector.writeData3D = false;
    notAVector.extraRootXml = "<data3D type=\"Structure\"/>";
    const Case cases[] = {
        {"empty data3D", FileSpec{}, {"File has been successfully read"}, 1},
        {"no data3D", noData3D, {"File doesn't contain 3D images\n"}, 0},
        {"data3D not a vector", notAVector, {"bad file\n"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages and answers would otherwise add up over the cases.
        display = FakeDisplay{};
        ConvertSpec(c.file);
        const Converted out = ReadBack();
        EXPECT_EQ(out.schema.m_formatName, "TVX E57 Binary Converted Format");
        EXPECT_TRUE(out.records.empty());
        EXPECT_EQ(display.messages, c.messages);
        EXPECT_EQ(display.answers, c.answers);
    }
}

TEST_F(ConversionTest, MissingRequiredElementIsAReadError) {
    ScanSpec scan = Cartesian({1}, {2}, {3});
    // All bounds but zMaximum are given. Once the structure is present its members are required,
    // so the conversion stops with a read error.
    scan.extraXml = "<cartesianBounds type=\"Structure\"><xMinimum type=\"Float\">0</xMinimum>"
                    "<xMaximum type=\"Float\">1</xMaximum><yMinimum type=\"Float\">0</yMinimum>"
                    "<yMaximum type=\"Float\">1</yMaximum><zMinimum type=\"Float\">0</zMinimum>"
                    "</cartesianBounds>";
    ::testing::internal::CaptureStdout();
    ConvertSpec(OneScan(scan));
    const std::string report = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(report.find("CBrivoDlg::ReadFile"), std::string::npos);
    EXPECT_EQ(display.messages, std::vector<std::string>{"File read error"});
    EXPECT_EQ(display.answers, 0);
    // The schema is written before the scan's header is read, so the file exists but holds no
    // record.
    EXPECT_TRUE(ReadBack().records.empty()); // the schema stays
    EXPECT_TRUE(ReadBack().fileWritten);
}

TEST_F(ConversionTest, LimitsOfEveryNodeType) {
    struct Case {
        LimitType type;
        double scale;
    };
    // With scale 0.5 the limit 2047 is stored as the raw integer 4094. The header must show 2047
    // for each of the three types, so the scale has to be applied.
    for (const Case& c :
         {Case{LimitType::Integer, 1}, Case{LimitType::ScaledInteger, 0.5}, Case{LimitType::Float, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ScanSpec scan = Cartesian({1}, {2}, {3});
        scan.fields.push_back(Field::real("intensity", {1024}));
        scan.intensityLimits = IntensityLimits{0, 2047, c.type, c.scale};
        display = FakeDisplay{};
        ConvertSpec(OneScan(scan));
        const Converted out = ReadBack();
        ASSERT_EQ(out.records.size(), 1u);
        EXPECT_EQ(out.records[0].header.m_intensityLimits.intensityMinimum, 0.0f);
        EXPECT_EQ(out.records[0].header.m_intensityLimits.intensityMaximum, 2047.0f);
        EXPECT_EQ(out.records[0].header.m_colorMode, tvxE57DataHeader::kIntensity);
        // In numbers: 1024 / 2047 is about 0.5002, its root about 0.7073, times 224 about 158.4,
        // plus 32 about 190.4, cut to 190.
        EXPECT_EQ(out.records[0].points[0].red,
                  190); // square-root curve by default: sqrt(1024/2047) x 224 + 32
    }
}

// Every case has both colour and intensity fields, so the choice between them rests on the option
// alone.
TEST_F(ConversionTest, ColourOrIntensity) {
    struct Case {
        const char* name;
        LONG preferIntensity, squareRoot;
        bool withLimits;
        int colorMode;
        std::array<int, 3> rgb;
    };
    const Case cases[] = {
        {"colour chosen", 0, 0, true, 1, {128, 0, 255}},
        {"intensity chosen by option 3", 1, 0, true, 2, {112, 112, 112}},       // 0.25 x 192 + 64
        {"intensity on the square-root curve", 1, 1, true, 2, {144, 144, 144}}, // 0.5 x 224 + 32
        // No limits in the file: the prototype's declared ranges (0..255 colour, 0..1 intensity).
        {"colour limits from the prototype", 0, 0, false, 1, {128, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanSpec scan = Cartesian({1}, {2}, {3});
        Field intensity = Field::real("intensity", {0.25});
        // These bounds are part of the field's declaration in the prototype, separate from the
        // scan's intensityLimits.
        intensity.floatMinimum = 0;
        intensity.floatMaximum = 1;
        scan.fields.push_back(intensity);
        scan.fields.push_back(Field::integer("colorRed", 0, 255, {128}));
        scan.fields.push_back(Field::integer("colorGreen", 0, 255, {0}));
        scan.fields.push_back(Field::integer("colorBlue", 0, 255, {255}));
        if (c.withLimits) {
            scan.colorLimits = ColorLimits{};
            scan.intensityLimits = IntensityLimits{};
        }
        // Both options are set in every case, because names keeps the values of the case before.
        names.m_options[tvxE57FileNames::kPreferIntensity - 1] = c.preferIntensity;
        names.m_options[tvxE57FileNames::kSquareRootIntensity - 1] = c.squareRoot;
        display = FakeDisplay{};
        ConvertSpec(OneScan(scan));
        const Converted out = ReadBack();
        ASSERT_EQ(out.records.size(), 1u);
        EXPECT_EQ(out.records[0].header.m_colorMode, c.colorMode);
        const tvxE57Point& p = out.records[0].points[0];
        EXPECT_EQ((std::array<int, 3>{p.red, p.green, p.blue}), c.rgb);
    }
}

// Limits of 3 to 3 give a range of 0, so the intensity is not used although the field exists.
// Computing it anyway would give (0.5 - 3) / 0, minus infinity, and so grey 0; the 255 shows that
// the point kept its default white.
TEST_F(ConversionTest, IntensityWithoutRangeLeavesPointsWhite) {
    ScanSpec scan = Cartesian({1}, {2}, {3});
    scan.fields.push_back(Field::real("intensity", {0.5}));
    scan.intensityLimits = IntensityLimits{3, 3};
    ConvertSpec(OneScan(scan));
    const Converted out = ReadBack();
    EXPECT_EQ(out.records[0].header.m_colorMode, tvxE57DataHeader::kNoColor);
    EXPECT_EQ(out.records[0].points[0].red, 255);
}

TEST_F(ConversionTest, ColourWithoutUsableRangeUsesTheDefaultLimits) {
    // Neither limits nor declared bounds: the default limits 0..1 make every value of 1 or more 255.
    ScanSpec scan = Cartesian({1, 2}, {2, 2}, {3, 3});
    for (const char* channel : {"colorRed", "colorGreen", "colorBlue"}) {
        // With minimum 0 and range 1, the value 0 gives 0, and 7 gives 7 x 255 = 1785, which is
        // capped at 255.
        scan.fields.push_back(Field::real(channel, {0, 7}));
    }
    ConvertSpec(OneScan(scan));
    const Converted out = ReadBack();
    EXPECT_EQ(out.records[0].points[0].red, 0);
    EXPECT_EQ(out.records[0].points[1].green, 255);
}

TEST_F(ConversionTest, InvalidStates) {
    ScanSpec scan = Cartesian({1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0});
    // States 1 and 2 have a counter each and 3 falls under the other states. Only the first and
    // last points have state 0 and are kept, while the read counter includes all five.
    scan.fields.push_back(Field::integer("cartesianInvalidState", 0, 3, {0, 1, 2, 3, 0}));
    ConvertSpec(OneScan(scan));
    EXPECT_EQ(counters.valid, 2);
    EXPECT_EQ(counters.invalidState1, 1);
    EXPECT_EQ(counters.invalidState2, 1);
    EXPECT_EQ(counters.otherInvalidState, 1);
    EXPECT_EQ(counters.read, 5);
    const Converted out = ReadBack();
    ASSERT_EQ(out.records[0].points.size(), 2u);
    // Rejected points leave no gap: the fifth point of the source is the second of the record.
    EXPECT_EQ(out.records[0].points[1].x, 5);
    EXPECT_EQ(display.texts[IDC_INVALID_TEXT], "               1");
}

// For spherical points, states 1 and 2 both count as invalidState2, whichever of the two field
// names holds them. Without such a field all three points are valid.
TEST_F(ConversionTest, SphericalCoordinates) {
    struct Case {
        const char* name;
        const char* stateField; // nullptr: none
        std::int64_t valid;
        std::int64_t invalid2;
    };
    const Case cases[] = {
        {"without an invalid field", nullptr, 3, 0},
        {"with its own invalid field", "sphericalInvalidState", 1, 2},
        {"with the Cartesian invalid field", "cartesianInvalidState", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanSpec scan;
        // The first point has range 2, azimuth 90 degrees and elevation 0, so x = 2 cos 90 = 0 and
        // y = 2 sin 90 = 2. It has state 0 and is therefore the first point kept in every case.
        scan.fields = {Field::real("sphericalRange", {2, 2, 2}),
                       Field::real("sphericalAzimuth", {std::numbers::pi / 2, 0, 0}),
                       Field::real("sphericalElevation", {0, 0, 0})};
        if (c.stateField != nullptr) {
            scan.fields.push_back(Field::integer(c.stateField, 0, 2, {0, 1, 2}));
        }
        display = FakeDisplay{};
        ConvertSpec(OneScan(scan));
        EXPECT_EQ(counters.valid, c.valid);
        EXPECT_EQ(counters.invalidState2, c.invalid2);
        const Converted out = ReadBack();
        EXPECT_NEAR(out.records[0].points[0].x, 0, 1e-12);
        EXPECT_NEAR(out.records[0].points[0].y, 2, 1e-12);
    }
}

// The option drops only the success message; the answer is still given.
TEST_F(ConversionTest, QuietOptionSilencesSuccess) {
    names.m_options[tvxE57FileNames::kQuiet - 1] = 1;
    ConvertSpec(OneScan(Cartesian({1}, {2}, {3})));
    EXPECT_TRUE(display.messages.empty());
    EXPECT_EQ(display.answers, 1);
}

TEST_F(ConversionTest, OutputThatCannotBeCreatedEndsSilently) {
    // The parent folder is never created, so opening the output fails. The display gets neither a
    // message nor an answer, and the failure does not show up as a read error.
    names.m_outputPath = (m_dir / "missing" / "out.tvxE57").string();
    ::testing::internal::CaptureStderr();
    ConvertSpec(OneScan(Cartesian({1}, {2}, {3})));
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(display.messages.empty());
    EXPECT_EQ(display.answers, 0);
}

TEST_F(ConversionTest, CancelStopsAfterTheCurrentChunk) {
    ScanSpec scan;
    const auto zero = [](std::uint64_t) { return 0.0; };
    scan.fields = {Field::real("cartesianX"), Field::real("cartesianY"), Field::real("cartesianZ")};
    for (Field& f : scan.fields) {
        // Values come from a function instead of a stored vector, so recordCount alone sets the
        // number of points.
        f.realAt = zero;
    }
    scan.recordCount = 12000;
    // Sets the flag while the conversion is running, when it pumps the display.
    display.onPump = [] { g_cancelFlag = 1; };
    ConvertSpec(OneScan(scan));
    // The flag is global and outlives the test; left at 1, it would cancel conversions in later
    // tests.
    g_cancelFlag = 0;
    // Exactly one chunk, kChunkSize, out of 12,000 points: the chunk in hand is stored before the
    // flag takes effect.
    EXPECT_EQ(counters.valid, 5000);
    const Converted out = ReadBack();
    ASSERT_EQ(out.records.size(), 1u); // the scan's points so far are written as at its end
    EXPECT_EQ(out.records[0].points.size(), 5000u);
    EXPECT_TRUE(display.messages.empty());
    EXPECT_EQ(display.answers, 0);
}

TEST_F(ConversionTest, AReadErrorInsideAScanLeavesOnlyTheRecordsBeforeIt) {
    // The second scan's last data page is damaged: its first 50,000-point block is already in the
    // converted file when the error comes, and must not stay there.
    ScanSpec large;
    large.fields = {Field::real("cartesianX"), Field::real("cartesianY"), Field::real("cartesianZ")};
    for (Field& f : large.fields) {
        f.realAt = [](std::uint64_t i) { return static_cast<double>(i); };
    }
    // More than two blocks of 50,000, so at least one block is full long before the damaged end is
    // reached.
    large.recordCount = 120'000;
    FileSpec spec;
    spec.scans = {Cartesian({1}, {2}, {3}), large};
    e57::testing::WrittenFile written = e57::testing::writeE57(spec);
    // Flips all bits of one byte inside the last data packet, so the checksum of its page no
    // longer matches and reading it fails.
    written.bytes.at(written.scans[1].dataPacketPhysicalOffsets.back() + 100) ^= std::byte{0xFF};
    std::ofstream(names.m_sourcePath.str(), std::ios::binary)
        .write(reinterpret_cast<const char*>(written.bytes.data()),
               static_cast<std::streamsize>(written.bytes.size()));

    ::testing::internal::CaptureStdout();
    // Calls Convert directly, because ConvertSpec would write a fresh, undamaged source first.
    Convert();
    ::testing::internal::GetCapturedStdout();
    // Proves that the error came after the first full block; otherwise the test would not cover
    // the removal of points already written.
    EXPECT_GT(counters.valid, 50'000);
    EXPECT_EQ(display.messages, std::vector<std::string>{"File read error"});
    const Converted out = ReadBack();
    // Only the one-point scan before the damaged one is left.
    ASSERT_EQ(out.records.size(), 1u);
    EXPECT_EQ(out.records[0].points.size(), 1u);
}

TEST_F(ConversionTest, IntermediateWriteAfterTenMillionPointsRead) {
    // Zero-bit coordinates and a one-bit invalid state: a few MB for 10,000,001 points, of which
    // only the last is valid. The first record is written by the intermediate rule and holds no
    // block; the second holds the last point.
    ScanSpec scan;
    scan.fields = {Field::integer("cartesianX", 4, 4), Field::integer("cartesianY", 5, 5),
                   Field::integer("cartesianZ", 6, 6), Field::integer("cartesianInvalidState", 0, 2)};
    for (int i = 0; i < 3; ++i) {
        // Each coordinate is constant and equal to both of its declared bounds, 4, 5 and 6, which
        // is why it needs no bits.
        scan.fields[i].integerAt = [v = 4 + i](std::uint64_t) { return v; };
    }
    // Index 10,000,000 is the last point and the only one with state 0.
    scan.fields[3].integerAt = [](std::uint64_t i) { return i < 10'000'000 ? 2 : 0; };
    scan.recordCount = 10'000'001;
    ConvertSpec(OneScan(scan));
    const Converted out = ReadBack();
    // The intermediate rule goes by points read, not by points accepted: ten million rejected
    // points are enough to write the first record, although it has nothing to hold.
    ASSERT_EQ(out.records.size(), 2u);
    EXPECT_EQ(out.records[0].blocks, 0u);
    ASSERT_EQ(out.records[1].points.size(), 1u);
    EXPECT_EQ(out.records[1].points[0], (tvxE57Point{4, 5, 6, 0x11, 255, 255, 255}));
}

} // namespace
} // namespace tvx::test
