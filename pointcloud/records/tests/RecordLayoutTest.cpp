/*
 * Fixes the archived bytes of the single records. Each layout is built by hand from small byte
 * helpers and compared with what Serialize stores; several are also loaded back to check the
 * fields. For records whose version decides which fields are present, the older layouts are built
 * too and must load without bytes left over. SampleHeader and SampleHeaderBytes describe the same
 * header and have to be changed together.
 */
#include "pointcloud/records/tvxE57DataHeader.h"
#include "pointcloud/records/tvxE57FileNames.h"
#include "pointcloud/records/tvxE57FileSchema.h"
#include "pointcloud/records/tvxE57PointBlock.h"
#include "pointcloud/records/tvxE57PointGroup.h"
#include "pointcloud/records/tvxE57QuickHeader.h"
#include "pointcloud/records/tvxE57UserName.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace tvx::test {
namespace {

// From the option (4) to the translation (36) the numbers rise in declaration order, so two fields
// swapped in Serialize show up as different bytes.
tvxE57DataHeader SampleHeader() {
    tvxE57DataHeader h;
    h.m_strings[tvxE57DataHeader::kSensorVendor] = "V";
    h.m_strings[tvxE57DataHeader::kSensorFirmwareVersion] = "F";
    h.m_temperature = 1.5;
    h.m_relativeHumidity = 2.5;
    h.m_atmosphericPressure = 3.5;
    h.m_colorMode = tvxE57DataHeader::kIntensity;
    h.m_option = 4;
    h.m_scanIndex = 5;
    h.m_cartesianBounds = {6, 7, 8, 9, 10, 11};
    h.m_sphericalBounds = {12, 13, 14, 15, 16, 17};
    h.m_indexBounds = {18, 19, 20, 21, 22, 23};
    h.m_intensityLimits = {24, 25};
    // These differ from the defaults 0 and 1 on purpose: after a round trip the defaults must be
    // back, which proves that the colour limits were not archived.
    h.m_colorLimits = {26, 27, 28, 29, 30, 31};
    h.m_acquisitionStart = {32.5, 1};
    h.m_acquisitionEnd = {33.5, 0};
    // Only y is negative, which makes its place in the order w, x, y, z visible.
    h.m_pose.rotation = {0.5, 0.5, -0.5, 0.5};
    h.m_pose.translationX = 34;
    h.m_pose.translationY = 35;
    h.m_pose.translationZ = 36;
    return h;
}

// The sample header's bytes after the version byte: strings, environment and colour mode, then
// the option and scan index when the version has them, then the rest.
Bytes SampleHeaderBytes(int version) {
    Bytes b;
    // All eight strings are written, set or not; an empty one still takes four bytes, FF FE FF 00.
    // Positions 2 and 7 are the vendor and firmware texts of the sample.
    for (int i = 0; i < 8; ++i) {
        b = b + (i == 2 ? WideString("V") : i == 7 ? WideString("F") : WideString(""));
    }
    b = b + F64(1.5) + F64(2.5) + F64(3.5) + I32(2);
    // Version 0 has neither number, version 1 adds the 4 and version 2 also the 5. An absent field
    // leaves no gap, so everything after it moves forward by four bytes.
    if (version >= 1) {
        b = b + I32(4);
    }
    if (version >= 2) {
        b = b + I32(5);
    }
    // 6 to 11 are the cartesian bounds and 12 to 17 the spherical ones, eight bytes each.
    for (int v = 6; v <= 17; ++v) {
        b = b + F64(v);
    }
    // The index bounds are whole numbers of four bytes each, unlike the two sets before them.
    for (int v = 18; v <= 23; ++v) {
        b = b + I32(v);
    }
    b = b + F32(24) + F32(25);
    b = b + F64(32.5) + I32(1) + F64(33.5) + I32(0);
    b = b + F64(0.5) + F64(0.5) + F64(-0.5) + F64(0.5) + F64(34) + F64(35) + F64(36);
    return B({version}) + b;
}

TEST(DataHeader, WritesVersion2AndReadsBackEveryArchivedField) {
    tvxE57DataHeader original = SampleHeader();
    const Bytes bytes = Store([&](CArchive& ar) { original.Serialize(ar); });
    EXPECT_EQ(bytes, SampleHeaderBytes(2));

    tvxE57DataHeader back;
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    // Storing the loaded header again compares every archived field at once, without naming them
    // one by one.
    EXPECT_EQ(Store([&](CArchive& ar) { back.Serialize(ar); }), bytes);
    // Colour limits are not archived: they come back at their defaults.
    EXPECT_EQ(back.m_colorLimits.redMinimum, 0.0f);
    EXPECT_EQ(back.m_colorLimits.redMaximum, 1.0f);
    EXPECT_EQ(back.m_colorLimits.blueMaximum, 1.0f);
}

TEST(DataHeader, OlderVersionsLeaveOptionAndScanIndexAlone) {
    struct Case {
        int version;
        LONG option;
        LONG scanIndex;
    };
    // A field the version lacks keeps the 0 it was constructed with: version 1 brings the option 4
    // but leaves the scan index at 0.
    const Case cases[] = {{0, 0, 0}, {1, 4, 0}, {2, 4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        tvxE57DataHeader back;
        Load(SampleHeaderBytes(c.version), [&](CArchive& ar) {
            back.Serialize(ar);
            // Checked inside the callback, where the archive is at hand: unread bytes would mean
            // that Serialize skipped a field this version has.
            EXPECT_TRUE(ar.AtEnd());
        });
        EXPECT_EQ(back.m_option, c.option);
        EXPECT_EQ(back.m_scanIndex, c.scanIndex);
        EXPECT_EQ(back.m_strings[tvxE57DataHeader::kSensorVendor], "V");
        // The remaining checks look at fields behind the optional ones; a wrong version test would
        // shift them by four bytes or more.
        EXPECT_EQ(back.m_cartesianBounds.zMaximum, 11);
        EXPECT_EQ(back.m_indexBounds.returnMaximum, 23);
        EXPECT_EQ(back.m_intensityLimits.intensityMaximum, 25);
        EXPECT_EQ(back.m_acquisitionEnd.dateTimeValue, 33.5);
        EXPECT_EQ(back.m_pose.rotation.y, -0.5);
        EXPECT_EQ(back.m_pose.translationZ, 36);
    }
}

TEST(FileNames, VersionDecidesWhichOptionsAreRead) {
    tvxE57FileNames names;
    names.m_sourcePath = "a.e57";
    names.m_outputPath = "b";
    // Six different values, none equal to a default, so each option can be recognised by its
    // position.
    names.m_options = {11, 12, 13, 14, 15, 16};
    const Bytes version3 = B({3}) + WideString("a.e57") + WideString("b") + I32(11) + I32(12) + I32(13) +
                           I32(14) + I32(15) + I32(16);
    EXPECT_EQ(Store([&](CArchive& ar) { names.Serialize(ar); }), version3);

    struct Case {
        int version;
        std::array<LONG, 6> options;
    };
    const Case cases[] = {
        {0, {11, 12, 13, 0, 0, 0}},
        {1, {11, 12, 13, 14, 0, 0}},
        {2, {11, 12, 13, 14, 15, 0}},
        {3, {11, 12, 13, 14, 15, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes bytes = B({c.version}) + WideString("a.e57") + WideString("b");
        // Each version adds one option to the first three: version 0 has 11 to 13, version 3 has
        // 11 to 16. Options that are not read stay at their default, which is 0 for the last
        // three.
        for (int i = 0; i < 3 + c.version; ++i) {
            bytes = bytes + I32(11 + i);
        }
        tvxE57FileNames back;
        Load(bytes, [&](CArchive& ar) {
            back.Serialize(ar);
            EXPECT_TRUE(ar.AtEnd());
        });
        EXPECT_EQ(back.m_sourcePath, "a.e57");
        EXPECT_EQ(back.m_outputPath, "b");
        EXPECT_EQ(back.m_options, c.options);
    }
}

TEST(FileNames, DefaultsAndCopy) {
    tvxE57FileNames names;
    EXPECT_EQ(names.m_options, (std::array<LONG, 6>{1, 1, 0, 0, 0, 0}));
    names.m_sourcePath = "s";
    // Position 4 starts at 0, so a 1 there in the copy can only have come from CopyTo.
    names.m_options[4] = 1;
    tvxE57FileNames copy;
    names.CopyTo(copy);
    EXPECT_EQ(copy.m_sourcePath, "s");
    EXPECT_EQ(copy.Option(tvxE57FileNames::kQuiet), 1);
}

TEST(FileSchema, LayoutHasNoVersionByte) {
    tvxE57FileSchema schema;
    schema.m_sourceFormat = "E57";
    schema.m_sourceMajorVersion = 1;
    // The leading four zero bytes are a field, not a version, so nothing in the bytes tells one
    // layout of this record from another. The long text is the constructed default, and the 1 is
    // the major version set above.
    const Bytes expected =
        I32(0) + WideString("TVX E57 Binary Converted Format") + WideString("E57") + I32(1) + I32(0);
    EXPECT_EQ(Store([&](CArchive& ar) { schema.Serialize(ar); }), expected);
}

TEST(SmallRecords, Layouts) {
    tvxE57QuickHeader header;
    header.m_address.Set("h", 7);
    // Two zero bytes come before the host here, where the user name below has one. The address is
    // stored in place, without class information.
    EXPECT_EQ(Store([&](CArchive& ar) { header.Serialize(ar); }), B({0, 0}) + WideString("h") + I32(7));
    tvxE57QuickHeader copy;
    copy.CopyFrom(header);
    EXPECT_EQ(copy.m_address.m_host, "h");
    EXPECT_EQ(copy.m_address.m_port, 7);

    tvxE57UserName user;
    user.m_name = "PTX";
    EXPECT_EQ(Store([&](CArchive& ar) { user.Serialize(ar); }), B({0}) + WideString("PTX"));
}

// A point takes 28 bytes: three doubles and four single bytes. The tag comes last here, although
// the initialiser lists of tvxE57Point give it before the colours.
Bytes PointBytes(double x, double y, double z, int r, int g, int b, int tag) {
    return F64(x) + F64(y) + F64(z) + B({r, g, b, tag});
}

TEST(PointBlock, LayoutAndDefaults) {
    auto block = std::make_unique<tvxE57PointBlock>();
    *block->NewPoint() = {1, 2, 3, 0x11, 10, 20, 30};
    // The second point is left as constructed, so its bytes show the defaults: the origin, white,
    // and 0x11.
    block->NewPoint();
    const Bytes expected =
        B({0}) + I32(2) + PointBytes(1, 2, 3, 10, 20, 30, 0x11) + PointBytes(0, 0, 0, 255, 255, 255, 0x11);
    EXPECT_EQ(Store([&](CArchive& ar) { block->Serialize(ar); }), expected);

    auto back = std::make_unique<tvxE57PointBlock>();
    Load(expected, [&](CArchive& ar) { back->Serialize(ar); });
    EXPECT_EQ(back->Count(), 2);
    EXPECT_EQ(back->m_points[0], block->m_points[0]);
    EXPECT_EQ(back->m_points[1], tvxE57Point{});
}

TEST(PointBlock, FullBlockRoundTripsAndLargerCountsAreRefused) {
    auto full = std::make_unique<tvxE57PointBlock>();
    for (LONG i = 0; i < tvxE57PointBlock::kCapacity; ++i) {
        tvxE57Point* point = full->NewPoint();
        point->x = i;
        // The cast keeps the low byte, so blue repeats every 256 points; the last point, 49999,
        // gets 79.
        point->blue = static_cast<BYTE>(i);
    }
    const Bytes bytes = Store([&](CArchive& ar) { full->Serialize(ar); });
    // One version byte and a four-byte count, then 28 bytes for each point: 1,400,005 in all.
    EXPECT_EQ(bytes.size(), 5 + 50000u * 28);
    auto back = std::make_unique<tvxE57PointBlock>();
    Load(bytes, [&](CArchive& ar) { back->Serialize(ar); });
    EXPECT_EQ(back->m_points[49999], full->m_points[49999]);

    // These lie just outside the accepted range of 0 to 50000. No points follow the count, so a
    // generic exception instead of an end-of-file one shows that the count is checked before a
    // point is read.
    for (const LONG count : {50001, -1}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(LoadFailure(B({0}) + I32(count), [&](CArchive& ar) { back->Serialize(ar); }),
                  CArchiveException::genericException);
    }
}

TEST(PointGroup, LayoutAndCountLimit) {
    tvxE57PointGroup group;
    group.m_value = 9;
    // The count is set by hand and decides how many records are stored; the record array already
    // exists in a new group. One record takes 52 bytes: a double, four floats and a point.
    group.m_count = 1;
    (*group.m_records)[0].value = 0.25;
    const Bytes expected = B({0}) + I32(9) + I32(1) + F64(0.25) + F32(1) + F32(1) + F32(1) + F32(1) +
                           PointBytes(0, 0, 0, 255, 255, 255, 0x11);
    EXPECT_EQ(Store([&](CArchive& ar) { group.Serialize(ar); }), expected);

    tvxE57PointGroup back;
    // As with the block, no records follow, so the cause shows that 5001 is refused before the
    // first record is read.
    EXPECT_EQ(LoadFailure(B({0}) + I32(0) + I32(5001), [&](CArchive& ar) { back.Serialize(ar); }),
              CArchiveException::genericException);
}

} // namespace
} // namespace tvx::test
