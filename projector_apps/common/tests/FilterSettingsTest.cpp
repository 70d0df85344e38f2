/*
 * Checks the stored form of the filter settings byte by byte and how loading treats other versions
 * and cut-off data. Settings are written to a byte vector through a storing archive, compared or
 * altered there, and read back through a loading one. A load must either replace the fields from a
 * complete record or fail and leave the object as it was.
 */
#include "projector_apps/common/FilterSettings.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace tvx::test;

// The sizes add up as 1 + 4 + 8 + 4 + 8 + 8 = 33. Numbers are stored low byte first, so 20 is 14
// 00 00 00 and the double 12.0 ends in 28 40.
TEST(FilterSettingsRecord, DefaultIs33BytesOfTheDefaults) {
    FilterSettings settings;
    const Bytes stored = Store([&](CArchive& ar) { settings.Serialize(ar); });
    const Bytes expected = B({0x00,                                             // version
                              0x00, 0x00, 0x00, 0x00,                           // type 0
                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x28, 0x40,   // 12.0
                              0x14, 0x00, 0x00, 0x00,                           // 20
                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40,   // 2.0
                              0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xA9, 0x3F}); // 0.05
    EXPECT_EQ(stored, expected);

    FilterSettings loaded;
    // Values other than the defaults go in first; otherwise a load that did nothing would pass.
    loaded.m_filterType = 2;
    loaded.m_numPoints = 7;
    Load(expected, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_filterType, 0);
    EXPECT_EQ(loaded.m_minAngle, 12.0);
    EXPECT_EQ(loaded.m_numPoints, 20);
    EXPECT_EQ(loaded.m_minDistance, 2.0);
    EXPECT_EQ(loaded.m_fifthValue, 0.05);
}

TEST(FilterSettingsRecord, AnyVersionLoadsAndAShortRecordChangesNothing) {
    FilterSettings settings;
    settings.m_filterType = 3;
    settings.m_minDistance = 0.25;
    Bytes stored = Store([&](CArchive& ar) { settings.Serialize(ar); });
    // The first byte is the version. Changing it to 7 must not alter how the rest is read.
    stored[0] = std::byte{7};
    FilterSettings loaded;
    Load(stored, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_filterType, 3);
    EXPECT_EQ(loaded.m_minDistance, 0.25);

    // Tries the lengths 0 to 32. At length 5 the type 3 is already complete, yet the object must
    // still hold 1, so fields may be assigned only once the whole record has been read.
    for (std::size_t length = 0; length < stored.size(); ++length) {
        SCOPED_TRACE(length);
        FilterSettings kept;
        kept.m_filterType = 1;
        EXPECT_EQ(LoadFailure(Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length)),
                              [&](CArchive& ar) { kept.Serialize(ar); }),
                  CArchiveException::endOfFile);
        EXPECT_EQ(kept.m_filterType, 1);
        EXPECT_EQ(kept.m_minDistance, 2.0);
    }
}

} // namespace
