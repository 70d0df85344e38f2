/*
 * Pins the stored byte layout of TextBox and IPAddressField and the pixel arithmetic of TextBox.
 * The record tests build the expected bytes by hand, compare them with what Serialize writes, then
 * feed such bytes back through Serialize and look at the fields. The geometry test runs one box
 * through a chain of moves and resizes, so each step starts from the result of the one before and
 * the order of its calls matters.
 */
#include "projector_apps/common/IPAddressField.h"
#include "projector_apps/common/TextBox.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tvx::test;

// Encodes through the archive itself, so the expected box takes its double format from CArchive
// and does not check that format independently.
Bytes doubleBytes(double value) {
    return Store([&](CArchive& ar) { ar << value; });
}

// The default box, written out field by field.
Bytes defaultTextBox(int version) {
    Bytes bytes = B({version}) + B({0xFF, 0xFE, 0xFF, 0x00}) // version, empty name
                  + B({1})                                   // Visible
                  + B({0x00, 0x00, 0xFF, 0x00})              // TextColour 0xFF0000
                  + B({0xD7, 0xD7, 0xD7, 0x00})              // BackgroundColour
                  + B({1})                                   // FillBackground
                  + B({0, 0, 0, 0})                          // FrameColour
                  + B({0})                                   // DrawFrame
                  + B({0x0A, 0xD7, 0xA3, 0x3B});             // 0.005f
    // Version 0 ends this part five bytes sooner, one for the flag and four for the colour;
    // everything after it is the same in both versions.
    if (version >= 1) {
        bytes = bytes + B({0}) + B({0xFF, 0, 0, 0}); // UseAlertColour, AlertColour 255
    }
    return bytes + B({0xF0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xBC, 0x02, 0, 0}) +
           B({0xFF, 0, 0, 0, 3, 2, 1, 0x12}) + B({0xFF, 0xFE, 0xFF, 12}) + Utf16le(u"Book Antiqua") +
           doubleBytes(0.01) + doubleBytes(0.01) + doubleBytes(0.25) + doubleBytes(0.25) + B({0x00, 0x00});
}

TEST(TextBoxRecord, DefaultBoxIs119BytesAndVersion0KeepsTheAlertDefaults) {
    TextBox box;
    const Bytes stored = Store([&](CArchive& ar) { box.Serialize(ar); });
    EXPECT_EQ(stored.size(), 119u);
    EXPECT_EQ(stored, defaultTextBox(1));

    TextBox loaded;
    // Values unlike a new box's 0 and 255 show that a version 0 load leaves both alert fields as
    // they were, rather than resetting them.
    loaded.UseAlertColour = 1;
    loaded.AlertColour = 7;
    // Two lines set beforehand must be gone after the load: the record's lines replace the old
    // ones and are not added to them.
    loaded.SetLines(2);
    Load(defaultTextBox(0), [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.UseAlertColour, 1);
    EXPECT_EQ(loaded.AlertColour, 7u);
    EXPECT_EQ(loaded.Lines.GetSize(), 0u);
    EXPECT_EQ(std::u16string(loaded.Font.lfFaceName), u"Book Antiqua");
    // One byte short must raise the archive's end-of-file exception, not pass as a complete
    // record.
    EXPECT_EQ(
        LoadFailure(Bytes(stored.begin(), stored.end() - 1), [&](CArchive& ar) { loaded.Serialize(ar); }),
        CArchiveException::endOfFile);
}

TEST(TextBoxGeometry, CornersCentreMoveAndSize) {
    const CPoint size(200, 100);
    TextBox box; // (2, 1)-(50, 25) in pixels
    struct Corner {
        CPoint point;
        int corner;
        float distance;
    };
    // Corners count 0 top left, 1 bottom left, 2 top right, 3 bottom right, and the distance is
    // squared: (60, 30) to (50, 25) gives 100 + 25 = 125. A corner must be nearer than 1.0e6:
    // (-998, 1) is 1000 pixels from the left edge, exactly the limit, and gets -1. The last point
    // would overflow if squared as a 32-bit integer.
    const Corner corners[] = {
        {{0, 0}, 0, 5.0f},       {{2, 30}, 1, 25.0f},     {{60, 30}, 3, 125.0f},        {{50, 0}, 2, 1.0f},
        {{1051, 1}, -1, 1.0e6f}, {{-998, 1}, -1, 1.0e6f}, {{0x7FFFFFFF, 0}, -1, 1.0e6f}};
    for (const Corner& c : corners) {
        float distance = -1;
        EXPECT_EQ(box.FindNearestCorner(c.point, size, &distance), c.corner) << c.point.x << "," << c.point.y;
        EXPECT_EQ(distance, c.distance) << c.point.x << "," << c.point.y;
    }
    CPoint centre;
    box.GetCenter(size, centre);
    EXPECT_EQ(centre, CPoint(26, 13));

    box.MoveBox(CPoint(10, 5), size);
    EXPECT_DOUBLE_EQ(box.TopLeft.x, 12.0 / 200);
    EXPECT_DOUBLE_EQ(box.BottomRight.y, 30.0 / 100);
    const TextBox moved = box;
    // The right edge is at pixel 60 after the move; 100 less puts it at -40, left of the left edge
    // at 12, so the whole change is refused.
    box.SizeBox(3, CPoint(-100, 0), size); // would turn the box inside out
    EXPECT_EQ(box.TopLeft, moved.TopLeft);
    EXPECT_EQ(box.BottomRight, moved.BottomRight);
    // Takes the top left from pixel (12, 6) to the origin; the fractions may keep a rounding
    // remainder, hence EXPECT_NEAR.
    box.SizeBox(0, CPoint(-12, -6), size);
    EXPECT_NEAR(box.TopLeft.x, 0.0, 1e-15);
    EXPECT_NEAR(box.TopLeft.y, 0.0, 1e-15);
    // There is no corner 4, so this call must leave the box alone.
    box.SizeBox(4, CPoint(5, 5), size);
    box.MoveBox(CPoint(5, 5), CPoint(0, 100)); // no drawing rectangle: nothing changes
    EXPECT_NEAR(box.TopLeft.x, 0.0, 1e-15);
    box.SetLines(3);
    EXPECT_EQ(box.Lines.GetSize(), 3u);
}

TEST(IPAddressFieldRecord, StoresOctetsAndLoadsAnyVersion) {
    IPAddressField field;
    EXPECT_EQ(field.GetDottedText(), "0.0.0.0");
    field.m_octet1 = 10;
    field.m_octet4 = 7;
    EXPECT_EQ(Store([&](CArchive& ar) { field.Serialize(ar); }), B({0x00, 0x0A, 0x00, 0x00, 0x07}));
    // The version byte is read but changes nothing: 0xFF loads the same four octets as 0.
    for (const int version : {0, 1, 0xFF}) {
        IPAddressField loaded;
        Load(B({version, 0xC0, 0xA8, 0x01, 0x02}), [&](CArchive& ar) { loaded.Serialize(ar); });
        EXPECT_EQ(loaded.GetDottedText(), "192.168.1.2") << version;
    }
    IPAddressField copy;
    copy.Copy(field);
    EXPECT_EQ(copy.GetDottedText(), "10.0.0.7");
}

} // namespace
